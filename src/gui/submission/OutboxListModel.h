#pragma once
#include "submission/OutboxLedger.h"

#include <QAbstractTableModel>

// The outgoing files that wait for a change or a retry: file, size, time, outcome (in the words
// the user was told) and, after a transport failure, the next attempt.
class OutboxListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { FileColumn,
                  SizeColumn,
                  TimeColumn,
                  OutcomeColumn,
                  NextAttemptColumn,
                  ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The entries as the ledger gives them; nextAttempt is shown for transport failures.
    void setEntries(const QList<OutboxEntry> &entries, const QDateTime &nextAttempt);
    const OutboxEntry &entry(int row) const { return m_entries.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<OutboxEntry> m_entries;
    QDateTime m_nextAttempt;
};
