#pragma once
#include <QString>
#include <functional>
#include <optional>

class Session;

// Name of the inbox file of notice fileId of the document whose file identifier is fileGuid:
// "<fileGuid>-<fileId>.xml". None when the identifier is not a plain file name (empty, ".",
// "..", or holding a separator or a NUL), so that no server text can lead outside the folder.
std::optional<QString> inboxFileName(const QString &fileGuid, int fileId);

// Downloads the notices the server has not yet delivered to this user into the inbox folder,
// answer by answer, until an answer brings no rows. Every file is written whole or not at all
// (temporary file, then rename) and replaces one of the same name. A file that cannot be
// fetched, named or written is skipped and still acknowledged with the rest of its answer.
// Errors of the list and acknowledgement calls reach the caller.
class InboxReceiver
{
public:
    explicit InboxReceiver(Session &session) : m_session(session) {}

    // Returns the number of files written.
    int receive(const QString &inboxFolder);
    // Called with the name of every file written (the unattended agent reports each one).
    void setStoredHandler(std::function<void(const QString &fileName)> handler) { m_stored = std::move(handler); }

private:
    bool store(const QString &path, const QByteArray &content);

    Session &m_session;
    std::function<void(const QString &)> m_stored;
};
