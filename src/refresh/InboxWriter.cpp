#include "InboxWriter.h"

#include "platform/FolderPath.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errorText(const QString &path, int code)
{
    return path + QStringLiteral(": ") + qt_error_string(code);
}

bool writeAll(int fd, const QByteArray &content)
{
    const char *p = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

InboxWriter::InboxWriter(const QString &folder) : m_folder(withTrailingSeparator(folder)) {}

InboxWriter::~InboxWriter()
{
    for (const Staged &f : std::as_const(m_staged))
        discard(f.temporary);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

bool InboxWriter::openFolder(QString *error)
{
    if (m_folderFd >= 0)
        return true;
    m_folderFd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0 && error)
        *error = errorText(m_folder, errno);
    return m_folderFd >= 0;
}

void InboxWriter::discard(const QByteArray &temporary)
{
    if (!temporary.isEmpty())
        ::unlinkat(m_folderFd, temporary.constData(), 0);
}

bool InboxWriter::stage(const QString &name, const QByteArray &content, QString *error)
{
    if (!openFolder(error))
        return false;
    Staged file {name, {}, QFile::encodeName(name)};
    // Hidden and not ending in ".xml", so that nothing reading the folder takes it for a notice.
    // Created with the permissions a new file gets (the process's umask applies).
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        file.temporary = '.' + file.target + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36)
                         + ".part";
        fd = ::openat(m_folderFd, file.temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 10)) {
            if (error)
                *error = errorText(m_folder + name, errno);
            return false;
        }
    }
    // Closed at once: an answer of any length holds no descriptors; the flush in place() goes
    // by the file system, not by the files.
    const bool written = writeAll(fd, content);
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        if (error)
            *error = errorText(m_folder + name, written ? errno : writeError);
        discard(file.temporary);
        return false;
    }
    m_staged.append(std::move(file));
    return true;
}

bool InboxWriter::moveIntoPlace(const Staged &file)
{
    // Mostly the name is new: then one call does it.
    if (::renameat2(m_folderFd, file.temporary.constData(), m_folderFd, file.target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS)
        return false;
    // A file replaced keeps its permissions, as an editor's save would.
    struct stat existing;
    if (::fstatat(m_folderFd, file.target.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(existing.st_mode))
        ::fchmodat(m_folderFd, file.temporary.constData(), existing.st_mode & 07777, 0);
    return ::renameat(m_folderFd, file.temporary.constData(), m_folderFd, file.target.constData()) == 0;
}

qsizetype InboxWriter::place(QString *error)
{
    if (m_staged.isEmpty())
        return 0;
    qsizetype placed = 0;
    // One flush of the file system puts every staged file's content on disk before any of them
    // gets its name (it reports the files' write errors as well).
    const bool synced = ::syncfs(m_folderFd) == 0;
    if (!synced && error)
        *error = errorText(m_folder, errno);
    for (Staged &f : m_staged) {
        if (!synced)
            break;
        if (!moveIntoPlace(f)) {
            if (error)
                *error = errorText(m_folder + f.name, errno);
            break;
        }
        f.temporary.clear();
        ++placed;
    }
    // The new names are on disk only once the folder is.
    if (placed > 0 && ::fsync(m_folderFd) != 0) {
        if (error)
            *error = errorText(m_folder, errno);
        placed = 0;
    }
    for (const Staged &f : std::as_const(m_staged))
        discard(f.temporary);
    m_staged.clear();
    return placed;
}
