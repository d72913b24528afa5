#pragma once
#include "settings/AppSettings.h"
#include "gui/main/DocumentGridLayout.h"
#include "gui/notices/RowColors.h"
#include "server/DocumentRow.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>

class DocumentStatuses;

// A Windows colour (0x00BBGGRR); system colours (negative) give an invalid colour, which
// stands for the palette's own.
QColor winColorToQColor(WinColor color);
// The Windows form of a colour the user chose.
WinColor qColorToWinColor(const QColor &color);
// The lists' colours of the stored row styles.
RowColors rowColorsOf(const RowStyle &even, const RowStyle &odd);

// One page of a document list, held as a snapshot of its rows, as a table whose columns are the
// bands of its grid. Each cell holds the texts of the band's columns; the delegate draws them in
// two rows.
class DocumentListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Texts of a band's visible columns, in layout order (QStringList).
    static constexpr int BandTextsRole = Qt::UserRole + 1;

    // blankOfficeForEdt: the office cell of an "ЭДТ" row is drawn empty (current list only).
    DocumentListModel(QList<GridBand> bands, bool blankOfficeForEdt, QObject *parent = nullptr);

    const QList<GridBand> &bands() const { return m_bands; }
    const QList<DocumentRow> &rows() const { return m_rows; }
    // The row at a position; null outside the page.
    const DocumentRow *row(int row) const;

    // The value list of the status column: id → name (filled at login); the names are the
    // status column's whole values.
    void setStatusNames(const DocumentStatuses &statuses);
    // Measures the columns' minimums (DocumentGridLayout::fitContents).
    void fitContents(const QFont &cellFont, const QFont &headerFont);
    void setRowStyles(const RowStyle &even, const RowStyle &odd);

    // Replaces the page.
    void setRows(QList<DocumentRow> rows);

    // What the grid shows for a column of a row.
    QString fieldText(int row, const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<const GridField *> visibleFields(int band) const;
    QStringList bandTexts(int row, int band) const;

    QList<DocumentRow> m_rows;
    QList<GridBand> m_bands;
    bool m_blankOfficeForEdt;
    QHash<int, QString> m_statusNames;
    RowColors m_colors = rowColorsOf(defaultEvenRowStyle, defaultOddRowStyle);
};
