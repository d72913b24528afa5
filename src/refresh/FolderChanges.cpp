/*
 * Keeps one non-blocking inotify descriptor and at most one watch on the current folder. watch()
 * sets or moves the watch, and take() drains the queued events into a set of names. m_known
 * records whether the names gathered since the previous take are complete, so take() reports false
 * on the first call after any new watch.
 */
#include "FolderChanges.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr uint32_t changeEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR
    | IN_EXCL_UNLINK;

} // namespace

FolderChanges::~FolderChanges()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FolderChanges::unwatch()
{
    if (m_watch >= 0)
        inotify_rm_watch(m_fd, m_watch);
    m_watch = -1;
    m_known = false;
}

void FolderChanges::watch(const QByteArray &folder)
{
    if (folder != m_folder) {
        if (m_fd >= 0)
            unwatch();
        m_folder = folder;
    }
    if (m_fd < 0)
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0 && m_watch < 0) {
        m_watch = inotify_add_watch(m_fd, m_folder.constData(), changeEvents);
        m_known = false; // what changed before the watch is not known
    }
}

bool FolderChanges::take(QSet<QByteArray> &names)
{
    if (m_fd < 0 || m_watch < 0)
        return false;
    // Captured before reading, so events drained now cannot make the first answer after a new
    // watch count as complete.
    bool known = m_known;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            // An overflow event carries no watch descriptor of ours, so it is checked before the
            // filter below.
            if (event->mask & IN_Q_OVERFLOW)
                known = false;
            if (event->wd != m_watch)
                continue; // a watch let go of before
            // Once m_watch is -1, the kernel's later IN_IGNORED for the old descriptor fails the
            // check above and is skipped.
            if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                // The folder went away or was moved: its path is watched again at the next scan.
                if (!(event->mask & IN_IGNORED))
                    inotify_rm_watch(m_fd, m_watch);
                m_watch = -1;
                known = false;
            } else if (event->len > 0) {
                names.insert(QByteArray(event->name));
            }
        }
    }
    // Only a surviving watch makes the next take trustworthy; a lost watch is added again by the
    // next watch() call.
    m_known = m_watch >= 0;
    return known;
}
