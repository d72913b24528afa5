#pragma once
#include "server/SearchCalls.h"

class SearchService;
class UserPrompts;

// The vehicle search of the "CSTMViewer" tab: the rows of the latest search, which the grid
// shows and the double click and the permission sheet work on.
class VehicleSearch
{
public:
    VehicleSearch(SearchService &calls, UserPrompts &prompts) : m_calls(calls), m_prompts(prompts) {}

    // Whether "Поиск" is enabled: at least three characters besides surrounding blanks.
    static bool canSearch(const QString &text);

    // Searches the number exactly as typed (blanks included). A failing call leaves no rows
    // and shows "Во время поиска возникла ошибка: " with the error's text; false then.
    bool search(const QString &numberCar);

    const QList<VehicleRow> &rows() const { return m_rows; }

private:
    SearchService &m_calls;
    UserPrompts &m_prompts;
    QList<VehicleRow> m_rows;
};
