/*
 * Checks FolderWorkLock, a lock file that lets one holder serve the incoming and outgoing document
 * folders. tryLock succeeds again for the object that already holds the lock and fails for a
 * second object on the same path, which can then name the holder by program file name and process
 * id. The lock is released with its holder, a file naming a process that does not exist is taken
 * over, and the default path is a per-user file.
 */
#include "platform/FolderWorkLock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FolderWorkLock, SecondHolderIsRefusedAndToldWhoHoldsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("folders.lock"));
    {
        FolderWorkLock first(path);
        ASSERT_TRUE(first.tryLock());
        EXPECT_TRUE(first.tryLock()); // held already

        FolderWorkLock second(path);
        // Refused although both objects live in one process, so the lock belongs to the object,
        // not the process.
        EXPECT_FALSE(second.tryLock());
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        const QString holder = program + QStringLiteral(" (процесс ")
                               + QString::number(QCoreApplication::applicationPid()) + QLatin1Char(')');
        EXPECT_EQ(second.holder(), holder);
        EXPECT_EQ(second.heldMessage(),
                  QStringLiteral("Папки входящих и исходящих документов уже обслуживает ") + holder + QLatin1Char('.'));
    }
    // Released with its holder.
    FolderWorkLock later(path);
    EXPECT_TRUE(later.tryLock());
}

TEST(FolderWorkLock, ALockLeftByADeadProcessIsTakenOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("folders.lock"));
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // A pid no process has (above the kernel's largest), on this host.
    stale.write("4194304\nvorlent-agent\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    FolderWorkLock lock(path);
    EXPECT_TRUE(lock.tryLock());
}

TEST(FolderWorkLock, DefaultPathIsPerUserInTheRuntimeFolder)
{
    const QString path = FolderWorkLock::defaultPath();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("vorlent-folders-")));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".lock")));
}
