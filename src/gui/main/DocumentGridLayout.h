#pragma once
#include <QList>
#include <QRect>
#include <QString>

// One column of a banded document grid: a field shown in one row of its band (or in both).
struct GridField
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
struct GridBand
{
    int width = 0;                // 0: the rest of the grid's width
    QList<GridField> bothRows;
    QList<GridField> upperRow;
    QList<GridField> lowerRow;
};

struct GridCell
{
    QRect rect;
    const GridField *field;
};

namespace DocumentGridLayout {

QList<GridBand> currentDocumentsBands();
QList<GridBand> archiveBands();

// Where each visible column of the band is drawn inside the band's cell rectangle.
QList<GridCell> bandCells(const GridBand &band, const QRect &rect);

} // namespace DocumentGridLayout
