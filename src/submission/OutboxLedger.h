#pragma once
#include "submission/RetryBackoff.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// Size and modification time of a file; a file that is not there has size -1.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;

    static FileStamp of(const QString &path);
    bool operator==(const FileStamp &other) const = default;
};

// What became of one file the sending was given.
struct OutboxEntry {
    enum class Outcome {
        Sent,             // sent and deleted: nothing is kept
        SentKept,         // sent, the file stayed (delete not chosen, or the delete failed)
        Refused,          // refused by a check or by the server, with its result code
        Cancelled,        // the sending dialog was closed without "Отправить"
        Unreadable,       // the file could not be read as a document
        TransportFailure, // the server could not be reached; tried again after a pause
    };

    QString path;
    FileStamp stamp; // as the sending found the file
    Outcome outcome = Outcome::Sent;
    int code = 0;
    QString text; // what the user was told, in the words of the result codes
    QDateTime when;
    // Refused before the dialog or cancelled: the files the outbox scan of old set aside.
    bool rejected = false;
};

// The outcome's key word in the agent's lines: "sent", "sent-kept", "refused", ...
QString outcomeName(OutboxEntry::Outcome outcome);

// The outgoing files of this run with their outcome: the outbox scan hands a file over again
// only once it changed (a sent and kept file never), or, after a transport failure, once the
// back-off lets the server be tried again. Kept per folder by the names the folder lists, so
// that the scan looks up thousands of names without building a path for each.
class OutboxLedger
{
public:
    explicit OutboxLedger(QList<int> retrySteps = RetryBackoff::defaultSteps()) : m_retry(std::move(retrySteps)) {}

    // Records the outcome; a file sent and deleted is forgotten instead.
    void record(const OutboxEntry &entry);
    void forget(const QString &path);
    const OutboxEntry *find(const QString &path) const;

    // Whether the scan leaves the file alone: it has an outcome and (sent and kept apart, and
    // transport failures waiting for the back-off) has not changed since.
    bool leavesAlone(const OutboxEntry &entry) const;

    // The files of folder that wait for a change or a retry, in name order (sent and kept ones
    // wait for neither and are not among them).
    QList<OutboxEntry> waiting(const QString &folder) const;
    qsizetype waitingCount(const QString &folder) const;
    // Entries of files of folder that are no longer there are dropped.
    void forgetMissing(const QString &folder);
    // The entries of one folder by the bytes of the names it lists.
    const QHash<QByteArray, OutboxEntry> *folderEntries(const QString &folder) const;
    // Their outcomes alone, small enough for the scan to look up thousands of names per tick.
    const QHash<QByteArray, OutboxEntry::Outcome> *folderOutcomes(const QString &folder) const;

    // Whether the file at path was refused before the dialog or its dialog was cancelled.
    bool isRejected(const QString &path) const;

    // The server's availability, shared by every file: a transport failure pauses them all.
    RetryBackoff &retry() { return m_retry; }
    const RetryBackoff &retry() const { return m_retry; }

private:
    struct Folder {
        QHash<QByteArray, OutboxEntry> entries;
        QHash<QByteArray, OutboxEntry::Outcome> outcomes; // the same names
    };
    QHash<QString, Folder> m_folders; // folder with its separator -> its entries
    RetryBackoff m_retry;
};
