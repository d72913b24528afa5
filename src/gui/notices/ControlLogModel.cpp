/*
 * Serves a control log's rows to a table view. Display text comes straight from each row's fields.
 * The type column shows only an icon and keeps the raw type code under UserRole. Colours come from
 * a RowColors set after construction, and static helpers give the type icons and the column widths
 * the window applies.
 */
#include "ControlLogModel.h"

#include <QApplication>
#include <QStyle>

ControlLogModel::ControlLogModel(QList<ControlLogRow> rows, QObject *parent)
    : QAbstractTableModel(parent), m_rows(std::move(rows))
{
}

void ControlLogModel::setRowColors(const RowColors &colors)
{
    m_colors = colors;
    // The guard keeps index() from being asked for row -1 on an empty log; otherwise every cell is
    // repainted with the new colours.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

QIcon ControlLogModel::typeIcon(const QString &type)
{
    // Four distinct pictures, from the gravest type "0" to the mildest "3".
    static const QStyle::StandardPixmap pictures[] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxWarning,
                                                      QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
    // Only a one-character code passes: "2" maps to index 2, the information picture, while "10"
    // or "" give a null icon.
    if (type.size() != 1 || type[0] < u'0' || type[0] > u'3')
        return {};
    return QApplication::style()->standardIcon(pictures[type[0].unicode() - u'0']);
}

int ControlLogModel::columnWidth(int column)
{
    static const int widths[ColumnCount] = {43, 41, 140, 121, 40, 39, 405};
    // The first six widths add up to 424; a column outside 0..6 gets 0.
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

int ControlLogModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int ControlLogModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ControlLogModel::data(const QModelIndex &index, int role) const
{
    // Indexes past the last row give an empty value instead of reaching QList::at.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ControlLogRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NumberColumn: return QString::number(row.errNo);
        // The type cell has no text; its icon and its raw code are served under the decoration and
        // user roles below.
        case TypeColumn: return {};
        case SectionColumn: return row.errSection;
        case FieldColumn: return row.errField;
        case CodeColumn: return row.errCode;
        case SubCodeColumn: return row.errSubCode;
        case DescriptionColumn: return row.errDescription;
        }
        return {};
    case Qt::DecorationRole:
        return index.column() == TypeColumn ? QVariant(typeIcon(row.errType)) : QVariant();
    case Qt::UserRole:
        return index.column() == TypeColumn ? QVariant(row.errType) : QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        // Both colour roles go to RowColors, which picks by row number and role.
        return m_colors.forRow(index.row(), role);
    default:
        return {};
    }
}

QVariant ControlLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    static const char *const captions[ColumnCount] = {"Номер п/п", "Тип", "Графа", "Поле", "Код", "П/код", "Описание"};
    // Sections outside the seven columns give a null header.
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section]) : QVariant();
}
