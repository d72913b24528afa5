#pragma once
#include <QList>
#include <QRect>
#include <QString>

// One column of a banded document grid: a field shown in one row of its band (or in both).
struct TGridField
{
    QString caption;
    QString field;
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool bold = false;
    bool wrap = false;
    bool hidden = false;
};

// A band: its columns either span both rows of a record or sit in the upper or lower row.
// Each row's visible columns share the band's width in proportion to their widths.
struct TGridBand
{
    int width = 0;                // 0: the rest of the grid's width
    QList<TGridField> bothRows;
    QList<TGridField> upperRow;
    QList<TGridField> lowerRow;
};

struct TGridCell
{
    QRect rect;
    const TGridField *field;
};

namespace DocumentGridLayout {

QList<TGridBand> currentDocumentsBands();
QList<TGridBand> archiveBands();

// Where each visible column of the band is drawn inside the band's cell rectangle.
QList<TGridCell> bandCells(const TGridBand &band, const QRect &rect);

} // namespace DocumentGridLayout
