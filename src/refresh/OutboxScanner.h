#pragma once
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// Picks the outgoing files of the outbox folder that are to be handed to the sending
// workflow: every "*.xml" file (letter case ignored, hidden ones too) directly in the
// folder, not in its subfolders, that the workflow has not rejected in this run.
class OutboxScanner
{
public:
    // rejectedFiles: full paths, each preceded by ";". Returns full paths in name order.
    QStringList candidates(const QString &folder, const QString &rejectedFiles);

private:
    // File names as their bytes in one block, with an open-addressed table of their hashes:
    // the thousands of names looked up at every tick cost a probe or two each, not a string.
    class ByteNames
    {
    public:
        // Makes room for about count names of bytes bytes in all, so that none is moved again.
        void reset(qsizetype count, qsizetype bytes);
        void insert(QStringView asciiName);
        bool contains(QByteArrayView name) const;

    private:
        struct Slot {
            size_t hash = 0;
            qsizetype offset = 0;
            qsizetype size = -1;   // -1: empty
        };
        Slot &find(QByteArrayView name, size_t hash);
        const Slot &find(QByteArrayView name, size_t hash) const;
        void grow();

        std::vector<Slot> m_slots;
        QByteArray m_bytes;
        qsizetype m_count = 0;
    };

    // The names of the rejected files of the folder; worked out again only when the list's
    // text or the folder changed since the last scan.
    void updateRejected(const QString &base, const QString &rejectedFiles);

    QString m_rejectedText;
    QString m_rejectedBase;
    ByteNames m_rejectedAscii;       // names of ASCII characters only, by their bytes
    QSet<QString> m_rejectedOthers;  // the others, as decoded from the folder
};
