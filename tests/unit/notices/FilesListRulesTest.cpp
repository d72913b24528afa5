/*
 * Checks the rules behind the files list: which notice kinds can be viewed, when saving is
 * allowed, how a saved file's name is built, and the save dialog's filter text.
 */
#include "notices/FilesListRules.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace FilesListRules;

TEST(FilesListRules, ViewableKindsAreExactlyTheNotices)
{
    const std::set<int> viewable {2, 3, 5, 6, 7, 8, 9, 10, 11, 15, 17, 20, 73, 74, 75, 76, 78, 79, 80};
    // Scans codes -5 to 120, so any kind added to or dropped from canView within that range shows
    // up here.
    for (int code = -5; code <= 120; ++code)
        EXPECT_EQ(canView(code), viewable.count(code) == 1) << "code " << code;
    // Kinds with a viewer elsewhere, yet not offered from this button.
    EXPECT_FALSE(canView(27));
    EXPECT_FALSE(canView(28));
    EXPECT_FALSE(canView(21));
    EXPECT_FALSE(canView(22));
}

TEST(FilesListRules, SaveNeedsARowAndAKindOtherThanThree)
{
    struct Case {
        bool hasRows;
        int type;
        bool expected;
    };
    // Saving needs at least one row. With rows, every kind is allowed except 3, including 0 and
    // negative values.
    const Case cases[] = {
        {true, 2, true},
        {true, 3, false},
        {true, 21, true},
        {true, 22, true},
        {true, 27, true},
        {true, 0, true},
        {true, -1, true},
        {false, 2, false},
        {false, 3, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(canSave(c.hasRows, c.type), c.expected) << c.hasRows << " " << c.type;
}

TEST(FilesListRules, SavedNameIsIdentifierFileIdPostfixAndExtension)
{
    struct Case {
        const char *guid;
        int fileId;
        const char *postfix;
        const char *ext;
        const char *expected;
    };
    // The name is guid, a dash, the file id, the postfix, then a dot and the extension. Slashes
    // and backslashes in the guid or postfix become underscores, and an empty guid leaves the name
    // starting with the dash.
    const Case cases[] = {
        {"G", 512, "", "xml", "G-512.xml"},
        {"4F2A9C", 7, "_ДТ", "zip", "4F2A9C-7_ДТ.zip"},
        {"", 1, "", "pdf", "-1.pdf"},
        // Separators from the server never lead out of the chosen folder.
        {"G", 3, "/../x", "xml", "G-3_.._x.xml"},
        {"a\\b", 3, "", "xml", "a_b-3.xml"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(savedFileName(QString::fromUtf8(c.guid), c.fileId, QString::fromUtf8(c.postfix),
                                QString::fromUtf8(c.ext)),
                  QString::fromUtf8(c.expected));
}

TEST(FilesListRules, FilterNamesTheExtension)
{
    EXPECT_EQ(saveFilter(QStringLiteral("xml")), QStringLiteral("Файлы xml (*.xml)"));
}

} // namespace
