#pragma once
#include "server/SearchCalls.h"

class SearchService;

// The vehicle search of the "CSTMViewer" tab: the rows of the latest search, which the grid
// shows and the double click and the permission sheet work on.
class VehicleSearch
{
public:
    explicit VehicleSearch(SearchService &calls) : m_calls(calls) {}

    // Whether "Поиск" is enabled: at least three characters besides surrounding blanks.
    static bool canSearch(const QString &text);

    // Searches the number exactly as typed (blanks included). A failing call leaves no rows
    // and shows "Во время поиска возникла ошибка: " with the error's text; false then.
    bool search(const QString &numberCar);

    const QList<VehicleRow> &rows() const { return m_rows; }

private:
    SearchService &m_calls;
    QList<VehicleRow> m_rows;
};
