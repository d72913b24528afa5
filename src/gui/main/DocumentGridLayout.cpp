#include "DocumentGridLayout.h"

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

void placeRow(const QList<GridField> &fields, const QRect &rect, QList<GridCell> &cells)
{
    int total = 0;
    for (const GridField &f : fields)
        if (!f.hidden)
            total += f.width;
    if (total <= 0)
        return;
    int x = rect.left();
    int used = 0;
    for (const GridField &f : fields) {
        if (f.hidden)
            continue;
        used += f.width;
        const int right = rect.left() + int(qint64(rect.width()) * used / total);
        cells.append({QRect(x, rect.top(), right - x, rect.height()), &f});
        x = right;
    }
}
} // namespace

QList<GridBand> currentDocumentsBands()
{
    GridField lnp = bold(col("ЛНП", "rq_lnp", 17, Qt::AlignRight));
    lnp.hidden = true;
    GridField updated = col("Обновлено", "rq_update", 70);
    updated.wrap = true;
    return {
        {120, {col("Дата", "rq_dateof", 80), col("ПТО", "rq_ptoid", 60, Qt::AlignHCenter)}, {}, {}},
        {450,
         {},
         {col("Тип", "dcl_type_new", 20), col("Идентификатор файла", "rq_fileguid", 100),
          col("Регистрационный номер", "rq_regno", 85), col("Дата рег.", "rq_datereg", 35, Qt::AlignHCenter)},
         {bold(col("Товары", "rq_g05", 20)), bold(col("Исходящий номер документа", "rq_remark", 100)),
          bold(col("Номер разрешения", "rq_appno", 85)), lnp,
          bold(col("Дата разр.", "rq_dateapp", 35, Qt::AlignHCenter))}},
        {100, {col("Статус", "rq_status", 85)}, {}, {}},
        {0, {updated}, {}, {}},
    };
}

QList<GridBand> archiveBands()
{
    GridField updated = col("Обновлено", "rq_update", 85);
    updated.wrap = true;
    return {
        {180, {col("Дата", "rq_dateof", 80), col("Код ПТО", "rq_ptoid", 60, Qt::AlignHCenter)}, {}, {}},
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

QList<GridCell> bandCells(const GridBand &band, const QRect &rect)
{
    QList<GridCell> cells;
    if (!band.bothRows.isEmpty()) {
        placeRow(band.bothRows, rect, cells);
        return cells;
    }
    const int half = rect.height() / 2;
    placeRow(band.upperRow, QRect(rect.left(), rect.top(), rect.width(), half), cells);
    placeRow(band.lowerRow, QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half), cells);
    return cells;
}

} // namespace DocumentGridLayout
