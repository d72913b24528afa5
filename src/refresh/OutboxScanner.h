#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

// Picks the outgoing files of the outbox folder that are to be handed to the sending
// workflow: every "*.xml" file (letter case ignored, hidden ones too) directly in the
// folder, not in its subfolders, that the workflow has not rejected in this run.
class OutboxScanner
{
public:
    // rejectedFiles: full paths, each preceded by ";". Returns full paths in name order.
    QStringList candidates(const QString &folder, const QString &rejectedFiles);

private:
    // The rejected list is parsed again only when its text changed since the last scan.
    void updateRejected(const QString &rejectedFiles);

    QString m_rejectedText;
    QSet<QString> m_rejected;
};
