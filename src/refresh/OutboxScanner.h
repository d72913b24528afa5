#pragma once
#include "refresh/FolderChanges.h"

#include <QString>
#include <QStringList>

class OutboxLedger;

// Picks the outgoing files of the outbox folder that are to be handed to the sending
// workflow: every "*.xml" file (letter case ignored, hidden ones too) directly in the
// folder, not in its subfolders, that the ledger does not leave alone. A file with an outcome
// is looked at again (its size and time) only when the folder's notifications say it changed.
class OutboxScanner
{
public:
    // Full paths in name order.
    QStringList candidates(const QString &folder, const OutboxLedger &ledger);
    // How many files of the last scan's folder the ledger had an entry for.
    qsizetype entriesFound() const { return m_entriesFound; }

private:
    FolderChanges m_changes;
    QByteArray m_watchedBase;
    // Names of files with an outcome that changed since and have no new outcome yet.
    QSet<QByteArray> m_changed;
    qsizetype m_entriesFound = 0;
};
