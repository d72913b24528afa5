/*
 * Tests OutboxScanner::candidates. It lists the files directly in a folder whose names end in .xml
 * in any letter case, as full paths ordered by name regardless of case. It leaves out each file
 * the OutboxLedger holds an outcome for, for as long as the file is unchanged. refuse records an
 * outcome with the file's current FileStamp, so rewriting, growing or replacing the file makes the
 * entry stale. entriesFound gives how many ledger entries for this folder the last scan found.
 */
#include "refresh/OutboxScanner.h"
#include "submission/OutboxLedger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class OutboxScannerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Only the first four names end in .xml; the .bak and .xmlx endings do not count.
        for (const char *name : {"a.xml", "B.XML", "c.Xml", ".hidden.xml", "notes.txt", "d.xml.bak", "e.xmlx"})
            touch(dir.filePath(QString::fromUtf8(name)));
        // sub/inner.xml is not directly in the folder, and folder.xml below is a directory, so
        // neither is a candidate.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        touch(dir.filePath(QStringLiteral("sub/inner.xml")));
        // A folder whose name looks like a document is not a document.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder.xml")));
    }

    static void touch(const QString &path, const QByteArray &content = "<x/>")
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // Joins by hand the full path the scanner is expected to return.
    QString path(const char *name) const { return dir.path() + QLatin1Char('/') + QString::fromUtf8(name); }

    void refuse(const QString &file, OutboxEntry::Outcome outcome = OutboxEntry::Outcome::Refused)
    {
        ledger.record({file, FileStamp::of(file), outcome, -17, QString(), QDateTime::currentDateTime()});
    }

    QTemporaryDir dir;
    OutboxLedger ledger;
    OutboxScanner scanner;
};

TEST_F(OutboxScannerTest, FindsXmlFilesOfTheFolderOnlyWhateverTheLetterCase)
{
    const QStringList expected {path(".hidden.xml"), path("a.xml"), path("B.XML"), path("c.Xml")};
    EXPECT_EQ(scanner.candidates(dir.path(), ledger), expected);
    // With or without the trailing separator the full paths are the same.
    EXPECT_EQ(scanner.candidates(dir.path() + QLatin1Char('/'), ledger), expected);
}

TEST_F(OutboxScannerTest, SkipsFilesWithAnOutcomeAndNoticesNewOnes)
{
    refuse(path("a.xml"));
    refuse(path("c.Xml"));
    EXPECT_EQ(scanner.candidates(dir.path(), ledger), (QStringList {path(".hidden.xml"), path("B.XML")}));
    // The two refused files of this folder are the entries found.
    EXPECT_EQ(scanner.entriesFound(), 2);
    refuse(path("B.XML"));
    EXPECT_EQ(scanner.candidates(dir.path(), ledger), QStringList {path(".hidden.xml")});
}

TEST_F(OutboxScannerTest, AChangedFileIsOfferedAgainAtTheNextScan)
{
    refuse(path("a.xml"));
    refuse(path("B.XML"), OutboxEntry::Outcome::SentKept);
    EXPECT_FALSE(scanner.candidates(dir.path(), ledger).contains(path("a.xml")));
    // Rewritten (same size, a later time), grown, and replaced by a rename.
    QThread::msleep(20);
    touch(path("a.xml"), "<y/>");
    touch(path("B.XML"), "<x>changed</x>");
    EXPECT_TRUE(scanner.candidates(dir.path(), ledger).contains(path("a.xml")));
    refuse(path("a.xml"));
    EXPECT_FALSE(scanner.candidates(dir.path(), ledger).contains(path("a.xml")));
    touch(path("new.tmp"), "<x>other</x>");
    ASSERT_TRUE(QFile::remove(path("a.xml")));
    // Deleted and then replaced by a rename, a.xml is a different file and is offered again.
    ASSERT_TRUE(QFile::rename(path("new.tmp"), path("a.xml")));
    const QStringList found = scanner.candidates(dir.path(), ledger);
    EXPECT_TRUE(found.contains(path("a.xml")));
    // A sent and kept file stays aside, changed or not.
    EXPECT_FALSE(found.contains(path("B.XML")));
}

TEST_F(OutboxScannerTest, AFolderReplacedIsWatchedAgain)
{
    refuse(path("a.xml"));
    EXPECT_FALSE(scanner.candidates(dir.path(), ledger).contains(path("a.xml")));
    // The folder is moved away and made again at the same path with a new a.xml, which is offered;
    // refusing it then hides it as before.
    const QString moved = dir.path() + QStringLiteral("-moved");
    ASSERT_TRUE(QDir().rename(dir.path(), moved));
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    touch(path("a.xml"), "<x>another</x>");
    EXPECT_TRUE(scanner.candidates(dir.path(), ledger).contains(path("a.xml")));
    refuse(path("a.xml"));
    EXPECT_FALSE(scanner.candidates(dir.path(), ledger).contains(path("a.xml")));
    // The moved folder lies outside the QTemporaryDir's path, so it is removed here.
    QDir(moved).removeRecursively();
}

TEST_F(OutboxScannerTest, OnlyWholePathsOfThisFolderCount)
{
    // The same name refused in another folder does not hide this file.
    QTemporaryDir elsewhere;
    touch(elsewhere.filePath(QStringLiteral("a.xml")));
    refuse(elsewhere.filePath(QStringLiteral("a.xml")));
    EXPECT_TRUE(scanner.candidates(dir.path(), ledger).contains(path("a.xml")));
    // The ledger entry belongs to another folder, so none counts for this one.
    EXPECT_EQ(scanner.entriesFound(), 0);
}

TEST_F(OutboxScannerTest, LinksCountAsWhatTheyPointToAndBrokenOnesAsFiles)
{
    // A link to a file and a broken link are offered as files; a link to a folder is not.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("a.xml")), dir.filePath(QStringLiteral("to-file.xml"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("sub")), dir.filePath(QStringLiteral("to-folder.xml"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("broken.xml"))));
    const QStringList found = scanner.candidates(dir.path(), ledger);
    EXPECT_TRUE(found.contains(path("to-file.xml")));
    EXPECT_TRUE(found.contains(path("broken.xml")));
    EXPECT_FALSE(found.contains(path("to-folder.xml")));
    EXPECT_FALSE(found.contains(path("folder.xml")));
}

TEST_F(OutboxScannerTest, NamesOutsideAsciiAreFoundAndSetAsideByTheirWholePath)
{
    const QString name = QStringLiteral("декларация №1.XML");
    touch(dir.filePath(name));
    // The expected path is joined by hand, so the name must come back whole, non-ASCII characters
    // and space included.
    const QString full = dir.path() + QLatin1Char('/') + name;
    EXPECT_TRUE(scanner.candidates(dir.path(), ledger).contains(full));
    refuse(full);
    EXPECT_FALSE(scanner.candidates(dir.path(), ledger).contains(full));
}

TEST_F(OutboxScannerTest, MissingFolderGivesNothing)
{
    EXPECT_TRUE(scanner.candidates(dir.filePath(QStringLiteral("missing")), ledger).isEmpty());
}

} // namespace
