/*
 * Shows the outbox ledger's entries as a read-only, five-column table. setEntries swaps in the
 * entries and the ledger's next retry time together, under one reset. data maps each Column to a
 * field of the entry. The next attempt appears only on rows whose outcome was a transport failure.
 */
#include "OutboxListModel.h"

#include <QFileInfo>

namespace {

// One format serves both the Time and the Next attempt columns.
const QString timeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

} // namespace

void OutboxListModel::setEntries(const QList<OutboxEntry> &entries, const QDateTime &nextAttempt)
{
    beginResetModel();
    m_entries = entries;
    m_nextAttempt = nextAttempt;
    endResetModel();
}

int OutboxListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int OutboxListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OutboxListModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects invalid indices, indices of other models and rows out of range, so the
    // at() below stays in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const OutboxEntry &e = m_entries.at(index.row());
    if (role == Qt::ToolTipRole && index.column() == FileColumn)
        return e.path;
    if (role == Qt::TextAlignmentRole && index.column() == SizeColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case FileColumn: return QFileInfo(e.path).fileName();
    // The size is shown as a bare number, right-aligned by the branch above.
    case SizeColumn: return e.stamp.size;
    case TimeColumn: return e.when.toString(timeFormat);
    case OutcomeColumn: return e.text;
    case NextAttemptColumn:
        // Every transport failure shows the same shared time, and an invalid time leaves the cell
        // blank.
        return e.outcome == OutboxEntry::Outcome::TransportFailure && m_nextAttempt.isValid()
                   ? m_nextAttempt.toString(timeFormat)
                   : QString();
    default: return {};
    }
}

QVariant OutboxListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case FileColumn: return QStringLiteral("Файл");
    case SizeColumn: return QStringLiteral("Размер");
    case TimeColumn: return QStringLiteral("Время");
    case OutcomeColumn: return QStringLiteral("Результат");
    case NextAttemptColumn: return QStringLiteral("Следующая попытка");
    // ColumnCount and any other section get no caption.
    default: return {};
    }
}
