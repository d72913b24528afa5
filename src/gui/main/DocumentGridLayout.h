#pragma once
#include <QFont>
#include <QList>
#include <QRect>
#include <QStringList>

// One column of a banded document grid: a field shown in one row of its band (or in both).
struct GridField {
    QString caption;
    QString field;
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool bold = false;
    bool wrap = false;
    bool hidden = false;
    // Values the cell shows whole, with its caption, while the grid has room (dates, office
    // codes, status names); other cells may be cut and tell their texts in a hint.
    QStringList wholeValues;
    // Pixels the caption and wholeValues need; set by fitContents.
    int minimum = 0;
};

// A band: its columns either span both rows of a record or sit in the upper or lower row.
// Each row's visible columns share the band's width in proportion to their widths, each with
// at least its minimum while the band has room for it.
struct GridBand {
    int width = 0; // 0: the rest of the grid's width
    QList<GridField> bothRows;
    QList<GridField> upperRow;
    QList<GridField> lowerRow;
};

struct GridCell {
    QRect rect;
    const GridField *field;
};

namespace DocumentGridLayout {

// Space between a cell's border and its text, on either side.
constexpr int cellPadding = 3;

QList<GridBand> currentDocumentsBands();
QList<GridBand> archiveBands();

// Measures each field's minimum: its whole values in the cells' font (bold where the field is),
// its caption in the header's.
void fitContents(QList<GridBand> &bands, const QFont &cellFont, const QFont &headerFont);
// The width of each band's section in a grid `available` pixels wide: a band's own width, more
// where its fields need it, taken back where the last band (the rest of the width) would get
// less than it needs.
QList<int> sectionWidths(const QList<GridBand> &bands, int available);

// Where each visible column of the band is drawn inside the band's cell rectangle.
QList<GridCell> bandCells(const GridBand &band, const QRect &rect);

} // namespace DocumentGridLayout
