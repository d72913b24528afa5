#pragma once
#include "server/FileCalls.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Session;

// Name of the inbox file of notice fileId of the document whose file identifier is fileGuid:
// "<fileGuid>-<fileId>.xml". None when the identifier is not a plain file name (empty, ".",
// "..", or holding a separator or a NUL), so that no server text can lead outside the folder.
std::optional<QString> inboxFileName(const QString &fileGuid, int fileId);

// What asking the server for one listed notice gave: the file; no file (no row, or nothing
// readable in it: asking again gives the same); or a failure of the call, worth retrying.
struct NoticeFetch {
    enum Outcome { File,
                   NoFile,
                   Failed };
    Outcome outcome = NoFile;
    QByteArray content;
};

// What became of one answer of the notice list.
struct InboxAnswer {
    int acknowledgeUpTo = 0; // file id up to which the answer may be acknowledged; 0: none
    int written = 0;
    bool complete = true; // false: the round ends, the rest waits for the next download
};

// Goes through one answer in order. A notice is done when it was written, or deliberately
// skipped (a name that is no plain file name, or no file from the server: logged). A failed
// call or a file that cannot be written stops there, so that nothing after the last notice
// done is acknowledged and lost. stage writes a notice's file aside; place, called once at the
// end with at least one file staged, puts the staged files in place in order (on disk) and
// returns how many it placed: a file not placed stops the answer there as well.
InboxAnswer takeInboxAnswer(const QList<InboxFile> &files, const std::function<NoticeFetch(int fileId)> &fetch,
                            const std::function<bool(const QString &name, const QByteArray &content)> &stage,
                            const std::function<qsizetype()> &place);

// Downloads the notices the server has not yet delivered to this user into the inbox folder,
// answer by answer, until an answer brings no rows or one ends early (see takeInboxAnswer).
// Every file is written whole or not at all and replaces one of the same name (InboxWriter);
// the files of an answer are on disk before it is acknowledged. Errors of the list and
// acknowledgement calls reach the caller.
class InboxReceiver
{
public:
    explicit InboxReceiver(Session &session) : m_session(session) {}

    // Returns the number of files written.
    int receive(const QString &inboxFolder);
    // Called with the name of every file written, once the files of its answer are on disk
    // (the unattended agent reports each one).
    void setStoredHandler(std::function<void(const QString &fileName)> handler) { m_stored = std::move(handler); }

private:
    NoticeFetch fetch(int fileId);

    Session &m_session;
    std::function<void(const QString &)> m_stored;
};
