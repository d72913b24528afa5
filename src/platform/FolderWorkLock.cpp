/*
 * Wraps a QLockFile with a name per login, kept in the user's runtime folder or else the temp
 * folder. tryLock never waits for another holder. holder names the other program from the pid and
 * application recorded in the lock file.
 */
#include "FolderWorkLock.h"

#include "PlatformInfo.h"

#include <QDir>
#include <QStandardPaths>

FolderWorkLock::FolderWorkLock(const QString &path)
    : m_lock(path)
{
    // Held for as long as its process runs, however long that is; only a dead holder is stale.
    m_lock.setStaleLockTime(0);
}

QString FolderWorkLock::defaultPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("vorlent-folders-") + currentUserLogin() + QStringLiteral(".lock"));
}

bool FolderWorkLock::tryLock()
{
    // A second call by the holding process returns true at once; tryLock(0) gives up immediately
    // when another process holds the lock.
    return m_lock.isLocked() || m_lock.tryLock(0);
}

QString FolderWorkLock::holder() const
{
    qint64 pid = 0;
    QString host, application;
    if (!m_lock.getLockInfo(&pid, &host, &application))
        return QStringLiteral("неизвестная программа");
    if (application.isEmpty())
        application = QStringLiteral("программа");
    return application + QStringLiteral(" (процесс ") + QString::number(pid) + QLatin1Char(')');
}

QString FolderWorkLock::heldMessage() const
{
    return QStringLiteral("Папки входящих и исходящих документов уже обслуживает ") + holder() + QLatin1Char('.');
}
