#pragma once
#include "settings/AppSettings.h"
#include "gui/main/DocumentGridLayout.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <functional>

class DocumentStatuses;
class ResultSet;

// A Windows colour (0x00BBGGRR); system colours (negative) give an invalid colour, which
// stands for the palette's own.
QColor winColorToQColor(WinColor color);

// One page of a document list (a result set of Session) as a table whose columns are the bands of
// its grid. Each cell holds the texts of the band's columns; the delegate draws them in two
// rows. The view's current row is the result set's current row.
class DocumentListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Texts of a band's visible columns, in layout order (QStringList).
    static constexpr int BandTextsRole = Qt::UserRole + 1;

    // blankOfficeForEdt: the office cell of an "ЭДТ" row is drawn empty (current list only).
    DocumentListModel(ResultSet &list, QList<GridBand> bands, bool blankOfficeForEdt, QObject *parent = nullptr);

    const QList<GridBand> &bands() const { return m_bands; }
    ResultSet &list() { return m_list; }

    // The value list of the status column: id → name (filled at login).
    void setStatusNames(const DocumentStatuses &statuses);
    void setRowStyles(const RowStyle &even, const RowStyle &odd);

    // Re-reads the list through read (which replaces the result set) and resets the model
    // around it, also when read throws. Returns what read returned.
    int reload(const std::function<int()> &read);

    // What the grid shows for a column of a row.
    QString fieldText(int row, const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<const GridField *> visibleFields(int band) const;
    QStringList bandTexts(int row, int band) const;

    ResultSet &m_list;
    QList<GridBand> m_bands;
    bool m_blankOfficeForEdt;
    QHash<int, QString> m_statusNames;
    RowStyle m_even = defaultEvenRowStyle;
    RowStyle m_odd = defaultOddRowStyle;
};
