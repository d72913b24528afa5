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
    // File names as their bytes in one block (each after its length), with an open-addressed
    // table of small slots: the thousands of names looked up at every tick cost a probe or two
    // each in memory that stays in the cache, not a string object each.
    class ByteNames
    {
    public:
        // Makes room for about count names of bytes bytes in all, so that none is moved again.
        void reset(qsizetype count, qsizetype bytes);
        void insert(QStringView asciiName);
        bool contains(QByteArrayView name) const;

    private:
        struct Slot {
            quint32 hash = 0;
            quint32 offset = 0;   // of the name's length byte, plus one; 0: empty
        };
        quint32 find(QByteArrayView name, size_t hash) const;   // the slot's index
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
