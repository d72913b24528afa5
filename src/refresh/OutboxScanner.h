#pragma once
#include <QByteArray>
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
    // The names of the rejected files of the folder; worked out again only when the list's
    // text or the folder changed since the last scan.
    void updateRejected(const QString &base, const QString &rejectedFiles);

    QString m_rejectedText;
    QString m_rejectedBase;
    QByteArray m_rejectedLatin1;        // the list's text, which m_rejectedAscii points into
    QSet<QByteArray> m_rejectedAscii;   // names of ASCII characters only, by their bytes
    QSet<QString> m_rejectedOthers;     // the others, as decoded from the folder
};
