#include "refresh/OutboxScanner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class OutboxScannerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *name : {"a.xml", "B.XML", "c.Xml", ".hidden.xml", "notes.txt", "d.xml.bak", "e.xmlx"})
            touch(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        touch(dir.filePath(QStringLiteral("sub/inner.xml")));
        // A folder whose name looks like a document is not a document.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder.xml")));
    }

    static void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<x/>");
    }

    QString path(const char *name) const { return dir.path() + QLatin1Char('/') + QString::fromUtf8(name); }

    QTemporaryDir dir;
    OutboxScanner scanner;
};

TEST_F(OutboxScannerTest, FindsXmlFilesOfTheFolderOnlyWhateverTheLetterCase)
{
    const QStringList expected {path(".hidden.xml"), path("a.xml"), path("B.XML"), path("c.Xml")};
    EXPECT_EQ(scanner.candidates(dir.path(), QString()), expected);
    // With or without the trailing separator the full paths are the same.
    EXPECT_EQ(scanner.candidates(dir.path() + QLatin1Char('/'), QString()), expected);
}

TEST_F(OutboxScannerTest, SkipsRejectedFilesAndNoticesNewRejections)
{
    QString rejected = QLatin1Char(';') + path("a.xml") + QLatin1Char(';') + path("c.Xml");
    EXPECT_EQ(scanner.candidates(dir.path(), rejected), (QStringList {path(".hidden.xml"), path("B.XML")}));
    rejected += QLatin1Char(';') + path("B.XML");
    EXPECT_EQ(scanner.candidates(dir.path(), rejected), QStringList {path(".hidden.xml")});
}

TEST_F(OutboxScannerTest, OnlyWholeRejectedPathsCount)
{
    // The same name rejected in another folder, or a longer name, does not hide this file.
    const QString rejected = QStringLiteral(";/elsewhere") + path("a.xml") + QLatin1Char(';') + path("B.XML")
        + QStringLiteral(".old");
    EXPECT_TRUE(scanner.candidates(dir.path(), rejected).contains(path("a.xml")));
    EXPECT_TRUE(scanner.candidates(dir.path(), rejected).contains(path("B.XML")));
}

TEST_F(OutboxScannerTest, LinksCountAsWhatTheyPointToAndBrokenOnesAsFiles)
{
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("a.xml")), dir.filePath(QStringLiteral("to-file.xml"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("sub")), dir.filePath(QStringLiteral("to-folder.xml"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("broken.xml"))));
    const QStringList found = scanner.candidates(dir.path(), QString());
    EXPECT_TRUE(found.contains(path("to-file.xml")));
    EXPECT_TRUE(found.contains(path("broken.xml")));
    EXPECT_FALSE(found.contains(path("to-folder.xml")));
    EXPECT_FALSE(found.contains(path("folder.xml")));
}

TEST_F(OutboxScannerTest, NamesOutsideAsciiAreFoundAndRejectedByTheirWholePath)
{
    const QString name = QStringLiteral("декларация №1.XML");
    touch(dir.filePath(name));
    const QString full = dir.path() + QLatin1Char('/') + name;
    EXPECT_TRUE(scanner.candidates(dir.path(), QString()).contains(full));
    EXPECT_FALSE(scanner.candidates(dir.path(), QLatin1Char(';') + full).contains(full));
    // The same list read for another folder: the file is offered there again.
    EXPECT_TRUE(scanner.candidates(dir.path(), QLatin1Char(';') + QStringLiteral("/elsewhere/") + name).contains(full));
}

TEST_F(OutboxScannerTest, MissingFolderGivesNothing)
{
    EXPECT_TRUE(scanner.candidates(dir.filePath(QStringLiteral("missing")), QString()).isEmpty());
}

} // namespace
