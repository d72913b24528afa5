#pragma once
#include <QByteArray>
#include <QSet>

// The names of a folder's entries that were written, touched, created or moved in since the
// last look, from the kernel's notifications (inotify), so that a scan need not look at every
// file it already knows. When they are not known (no watch could be set, the folder was just
// watched or replaced, the kernel's queue overflowed) take() says so and every name counts as
// changed.
class FolderChanges
{
public:
    FolderChanges() = default;
    ~FolderChanges();
    FolderChanges(const FolderChanges &) = delete;
    FolderChanges &operator=(const FolderChanges &) = delete;

    // Watches folder from now on (another folder watched before is let go).
    void watch(const QByteArray &folder);
    // The changed names since the last take into names; false when they are not known.
    bool take(QSet<QByteArray> &names);

private:
    void unwatch();

    int m_fd = -1;
    int m_watch = -1;
    QByteArray m_folder;
    bool m_known = false; // false until a take after the watch was set
};
