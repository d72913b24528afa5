/*
 * Tests InboxWriter on a temporary folder. stage writes content aside under a name that contains
 * .xml but does not end with it. place renames each staged file to its final name in staging order
 * and returns how many it placed. Destroying the writer removes whatever was staged but not
 * placed. The fixture reads a file back, or gives <missing> when it cannot be opened, and lists
 * every entry, hidden ones included.
 */
#include "refresh/InboxWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class InboxWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QByteArray content(const QString &name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
};

TEST_F(InboxWriterTest, FilesAppearOnlyWhenPlacedAndReplaceOnesOfTheSameName)
{
    QFile old(dir.filePath(QStringLiteral("b.xml")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4096, 'x'));
    old.close();
    // Owner-only permissions on the old b.xml let the test see that they survive the replacement.
    ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    InboxWriter writer(dir.path());
    QString error;
    ASSERT_TRUE(writer.stage(QStringLiteral("a.xml"), "<a/>", &error)) << error.toStdString();
    ASSERT_TRUE(writer.stage(QStringLiteral("b.xml"), "<b/>", &error)) << error.toStdString();
    // Written aside: neither name shows the new content yet, and nothing new ends in ".xml".
    EXPECT_EQ(content(QStringLiteral("a.xml")), QByteArray("<missing>"));
    EXPECT_EQ(content(QStringLiteral("b.xml")), QByteArray(4096, 'x'));
    // The case-insensitive filter catches the two aside names, while the *.xml pattern below does
    // not.
    EXPECT_EQ(entries().filter(QStringLiteral(".xml"), Qt::CaseInsensitive).size(), 3); // b.xml and two aside
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden),
              QStringList {QStringLiteral("b.xml")});

    EXPECT_EQ(writer.place(&error), 2);
    EXPECT_EQ(content(QStringLiteral("a.xml")), QByteArray("<a/>"));
    EXPECT_EQ(content(QStringLiteral("b.xml")), QByteArray("<b/>"));
    // The replaced file's permissions stay.
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("b.xml"))),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(entries(), (QStringList {QStringLiteral("a.xml"), QStringLiteral("b.xml")}));
    // Nothing left to place.
    EXPECT_EQ(writer.place(&error), 0);
}

TEST_F(InboxWriterTest, StopsAtAFileThatCannotBePlacedAndLeavesNothingAside)
{
    // A folder named b.xml occupies the place where the second file should go, so that file cannot
    // be placed.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("b.xml")));
    QString error;
    {
        InboxWriter writer(dir.path() + QLatin1Char('/'));
        ASSERT_TRUE(writer.stage(QStringLiteral("a.xml"), "<a/>", &error));
        ASSERT_TRUE(writer.stage(QStringLiteral("b.xml"), "<b/>", &error));
        ASSERT_TRUE(writer.stage(QStringLiteral("c.xml"), "<c/>", &error));
        // place stops at b.xml: it returns 1 for a.xml, names b.xml in the error and never reaches
        // c.xml; leaving the scope then removes both aside files, so only a.xml and the folder
        // remain.
        EXPECT_EQ(writer.place(&error), 1);
        EXPECT_TRUE(error.contains(QStringLiteral("b.xml"))) << error.toStdString();
    }
    EXPECT_EQ(content(QStringLiteral("a.xml")), QByteArray("<a/>"));
    EXPECT_EQ(entries(), (QStringList {QStringLiteral("a.xml"), QStringLiteral("b.xml")}));
}

TEST_F(InboxWriterTest, FilesNotPlacedAreRemoved)
{
    {
        InboxWriter writer(dir.path());
        QString error;
        ASSERT_TRUE(writer.stage(QStringLiteral("a.xml"), "<a/>", &error));
    }
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(InboxWriterTest, MissingFolderFailsAtOnce)
{
    InboxWriter writer(dir.filePath(QStringLiteral("missing")));
    QString error;
    // stage fails at once, naming the folder, and does not create it.
    EXPECT_FALSE(writer.stage(QStringLiteral("a.xml"), "<a/>", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing"))) << error.toStdString();
    EXPECT_EQ(writer.place(&error), 0);
    EXPECT_FALSE(QDir(dir.path()).exists(QStringLiteral("missing")));
}

} // namespace
