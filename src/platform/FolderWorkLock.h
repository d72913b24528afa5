#pragma once
#include <QLockFile>
#include <QString>

// The one program of a user that works the outbox and inbox folders: the window and the
// unattended agent take this lock before they scan the outbox or download notices, so that
// two of them never send the same file twice or race over the inbox. The lock file lives in
// the user's runtime folder; a lock left by a process that died is taken over.
class FolderWorkLock
{
public:
    explicit FolderWorkLock(const QString &path = defaultPath());

    static QString defaultPath();

    // True when this process holds the lock now (also when it held it already).
    bool tryLock();
    bool isLocked() const { return m_lock.isLocked(); }
    // Who holds the lock when tryLock() failed: "vorlent-agent (процесс 1234)".
    QString holder() const;
    // The user's message when the lock is held by another program.
    QString heldMessage() const;

private:
    QLockFile m_lock;
};
