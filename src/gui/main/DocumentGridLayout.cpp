/*
 * Defines the band layouts of the current-documents and archive grids and computes their geometry.
 * fitContents() measures each field's minimum width from its whole values and caption.
 * sectionWidths() divides the grid width among bands, and bandCells() divides a band's rectangle
 * among its visible fields through shares(). Until fitContents() has run, every minimum is 0, so
 * widths follow the weights alone.
 */
#include "DocumentGridLayout.h"

#include <QFontMetrics>

namespace DocumentGridLayout {

namespace {
GridField col(const char *caption, const char *field, int width, Qt::Alignment alignment = Qt::AlignLeft)
{
    GridField f;
    f.caption = QString::fromUtf8(caption);
    f.field = QString::fromUtf8(field);
    f.width = width;
    f.alignment = alignment;
    return f;
}

GridField bold(GridField f)
{
    f.bold = true;
    return f;
}

// A date as the grid shows it, an office code: their widest forms.
const QStringList dateValues {QStringLiteral("00.00.0000")};
const QStringList officeValues {QStringLiteral("00000")};

GridField whole(GridField f, const QStringList &values)
{
    f.wholeValues = values;
    return f;
}

// Each field's share of width: in proportion to its weight, but never below its minimum while
// the others keep theirs; with too little room for the minimums, in proportion to them.
QList<double> shares(const QList<const GridField *> &fields, int width)
{
    // Example: weights 80/20, minimums 0/40, width 100. The first pass gives 80/20; 20 < 40 pins
    // the second field. The second pass gives the 60 left to the first field and 40 to the second.
    // With minimums 70/40 and width 55, the proportional branch gives 35/20.
    QList<double> result(fields.size(), 0.0);
    int minimums = 0;
    for (const GridField *f : fields)
        minimums += f->minimum;
    if (minimums > 0 && minimums >= width) {
        for (int i = 0; i < fields.size(); ++i)
            result[i] = double(width) * fields[i]->minimum / minimums;
        return result;
    }
    QList<bool> atMinimum(fields.size(), false);
    // A pinned field stays pinned, and each repeat pins at least one more field, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        double rest = width;
        double weights = 0;
        for (int i = 0; i < fields.size(); ++i) {
            if (atMinimum[i])
                rest -= fields[i]->minimum;
            else
                weights += fields[i]->width;
        }
        for (int i = 0; i < fields.size(); ++i) {
            if (atMinimum[i]) {
                result[i] = fields[i]->minimum;
                continue;
            }
            // When every unpinned weight is 0, those fields get 0 and are pinned if their minimum
            // is above 0.
            result[i] = weights > 0 ? rest * fields[i]->width / weights : 0;
            if (result[i] < fields[i]->minimum) {
                atMinimum[i] = true;
                changed = true;
            }
        }
    }
    return result;
}

void placeRow(const QList<GridField> &fields, const QRect &rect, QList<GridCell> &cells)
{
    QList<const GridField *> visible;
    for (const GridField &f : fields)
        if (!f.hidden)
            visible.append(&f);
    if (visible.isEmpty())
        return;
    const QList<double> widths = shares(visible, rect.width());
    double used = 0;
    int x = rect.left();
    for (int i = 0; i < visible.size(); ++i) {
        used += widths[i];
        // Edges come from rounded running sums, so rounding does not accumulate: three shares of
        // 33.3 in 100 pixels end at 33, 67 and 100. The last cell ends exactly at the right edge.
        const int right = i + 1 == visible.size() ? rect.left() + rect.width() : rect.left() + qRound(used);
        cells.append({QRect(x, rect.top(), right - x, rect.height()), visible[i]});
        x = right;
    }
}

int rowMinimum(const QList<GridField> &fields)
{
    int sum = 0;
    for (const GridField &f : fields)
        if (!f.hidden)
            sum += f.minimum;
    return sum;
}

int bandMinimum(const GridBand &band)
{
    // A band needs as much as its widest row.
    return qMax(rowMinimum(band.bothRows), qMax(rowMinimum(band.upperRow), rowMinimum(band.lowerRow)));
}
} // namespace

QList<GridBand> currentDocumentsBands()
{
    // A hidden field takes no width and gets no text or tooltip line.
    GridField lnp = bold(col("ЛНП", "rq_lnp", 17, Qt::AlignRight));
    lnp.hidden = true;
    GridField updated = whole(col("Обновлено", "rq_update", 70), dateValues);
    updated.wrap = true;
    // Each band is {width, bothRows, upperRow, lowerRow}; the last band, with width 0, takes the
    // rest of the grid.
    return {
        {120,
         {whole(col("Дата", "rq_dateof", 80), dateValues),
          whole(col("ПТО", "rq_ptoid", 60, Qt::AlignHCenter), officeValues)},
         {},
         {}},
        {450,
         {},
         {col("Тип", "dcl_type_new", 20), col("Идентификатор файла", "rq_fileguid", 100),
          col("Регистрационный номер", "rq_regno", 85),
          whole(col("Дата рег.", "rq_datereg", 35, Qt::AlignHCenter), dateValues)},
         {bold(col("Товары", "rq_g05", 20)), bold(col("Исходящий номер документа", "rq_remark", 100)),
          bold(col("Номер разрешения", "rq_appno", 85)), lnp,
          whole(bold(col("Дата разр.", "rq_dateapp", 35, Qt::AlignHCenter)), dateValues)}},
        {100, {col("Статус", "rq_status", 85)}, {}, {}},
        {0, {updated}, {}, {}},
    };
}

QList<GridBand> archiveBands()
{
    GridField updated = whole(col("Обновлено", "rq_update", 85), dateValues);
    updated.wrap = true;
    return {
        {180,
         {whole(col("Дата", "rq_dateof", 80), dateValues),
          whole(col("Код ПТО", "rq_ptoid", 60, Qt::AlignHCenter), officeValues)},
         {},
         {}},
        {450,
         {},
         {col("Тип", "dcl_type_new", 20), col("Идентификатор файла", "rq_fileguid", 90),
          col("Регистрационный номер", "rq_regno", 60)},
         {bold(col("Товары", "rq_g05", 20)), bold(col("Исходящий номер документа", "rq_remark", 90)),
          bold(col("Номер разрешения", "rq_appno", 60))}},
        {100, {col("Статус", "rq_status", 60)}, {}, {}},
        {0, {updated}, {}, {}},
    };
}

void fitContents(QList<GridBand> &bands, const QFont &cellFont, const QFont &headerFont)
{
    QFont boldFont = cellFont;
    boldFont.setBold(true);
    const QFontMetrics header(headerFont), plain(cellFont), bold(boldFont);
    for (GridBand &band : bands)
        for (QList<GridField> *row : {&band.bothRows, &band.upperRow, &band.lowerRow})
            for (GridField &f : *row) {
                // Fields without whole values get minimum 0 and may shrink to nothing.
                if (f.wholeValues.isEmpty()) {
                    f.minimum = 0;
                    continue;
                }
                // The minimum is the widest of the caption in the header font and each whole value
                // in the cell font, bold where the field is bold.
                int text = header.horizontalAdvance(f.caption);
                for (const QString &value : f.wholeValues)
                    text = qMax(text, (f.bold ? bold : plain).horizontalAdvance(value));
                // One pixel more for the border line drawn at the cell's right edge.
                f.minimum = text + 2 * cellPadding + 1;
            }
}

// Example: own widths 120/450/100/0, where band 0 needs 150 and the last band needs 100, with 780
// pixels available. Band 0 grows to 150, so used = 700 and growth = 30. lacking = min(30, 800 -
// 780) = 20, so band 0 drops to 130, used becomes 680, and the last band gets max(100, 100) = 100.
QList<int> sectionWidths(const QList<GridBand> &bands, int available)
{
    QList<int> widths;
    int used = 0, growth = 0, rest = 0;
    for (const GridBand &band : bands) {
        const int need = bandMinimum(band);
        if (band.width > 0) {
            widths.append(qMax(band.width, need));
            used += widths.last();
            growth += widths.last() - band.width;
        } else {
            widths.append(0);
            rest += need;
        }
    }
    // Take back from the grown bands, each in proportion to its growth, what the rest lacks.
    const int lacking = qMin(growth, used + rest - available);
    if (lacking > 0) {
        int taken = 0, grownSoFar = 0;
        for (int i = 0; i < bands.size(); ++i) {
            if (bands[i].width <= 0)
                continue;
            const int grown = widths[i] - bands[i].width;
            grownSoFar += grown;
            // Cumulative rounding makes the takes add up to exactly lacking. Because lacking ≤
            // growth, no band is cut below its own width. The qint64 keeps the product from
            // overflowing.
            const int take = int(qint64(lacking) * grownSoFar / growth) - taken;
            widths[i] -= take;
            taken += take;
        }
        used -= taken;
    }
    for (int i = 0; i < bands.size(); ++i)
        if (bands[i].width <= 0)
            widths[i] = qMax(bandMinimum(bands[i]), available - used);
    return widths;
}

QList<GridCell> bandCells(const GridBand &band, const QRect &rect)
{
    QList<GridCell> cells;
    // When bothRows is non-empty, the upper and lower rows are ignored.
    if (!band.bothRows.isEmpty()) {
        placeRow(band.bothRows, rect, cells);
        return cells;
    }
    // The lower row gets the odd pixel: a height of 39 gives 19 and 20.
    const int half = rect.height() / 2;
    placeRow(band.upperRow, QRect(rect.left(), rect.top(), rect.width(), half), cells);
    placeRow(band.lowerRow, QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half), cells);
    return cells;
}

} // namespace DocumentGridLayout
