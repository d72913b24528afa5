/*
 * Presents vehicle search rows as a flat, read-only, five-column table. The columns table gives
 * each column its caption, pixel width and horizontal alignment. data maps a column index to a
 * field of the row, with dates as day, month and year plus the time to the second. setRows
 * replaces all rows under one model reset.
 */
#include "VehicleListModel.h"

namespace {

struct Column {
    const char16_t *caption;
    int width;
    Qt::Alignment alignment;
};

// Array order fixes the column indices that data's switch uses, so a new column needs a case there
// too; columnWidths and headerData also read this array.
const Column columns[] = {
    {u"Дата регистрации", 214, Qt::AlignLeft},
    {u"Регистрационный номер", 266, Qt::AlignHCenter},
    {u"Дата выпуска", 200, Qt::AlignHCenter},
    {u"CMR", 134, Qt::AlignHCenter},
    {u"Номер транспортного средства", 168, Qt::AlignHCenter},
};

QString dateText(const QDateTime &value)
{
    // An invalid date shows as an empty cell.
    return value.isValid() ? value.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString();
}

} // namespace

void VehicleListModel::setRows(const QList<VehicleRow> &rows)
{
    // The reset makes views drop their selection and read the counts again.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

const VehicleRow *VehicleListModel::row(int index) const
{
    // An index out of range gives null, which lets callers ignore stale indices.
    return index >= 0 && index < m_rows.size() ? &m_rows[index] : nullptr;
}

int VehicleListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int VehicleListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::size(columns));
}

QVariant VehicleListModel::data(const QModelIndex &index, int role) const
{
    const VehicleRow *r = row(index.row());
    // The row and column are bounds-checked here, so the lookups below stay in range.
    if (!r || index.column() < 0 || index.column() >= columnCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns[index.column()].alignment | Qt::AlignVCenter);
    // The tooltip repeats the display text, so a cut-off cell can still be read in full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case 0: return dateText(r->dateReg);
    case 1: return r->regNo;
    case 2: return dateText(r->dateApp);
    case 3: return r->cmr;
    // The default case serves column 4, the last one.
    default: return r->transport;
    }
}

QVariant VehicleListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other orientations and roles, and sections outside the table, fall through to the base
    // class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf16(columns[section].caption);
}

QList<int> VehicleListModel::columnWidths()
{
    QList<int> widths;
    for (const Column &c : columns)
        widths << c.width;
    return widths;
}
