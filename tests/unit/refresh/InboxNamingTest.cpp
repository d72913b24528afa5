/*
 * Checks inboxFileName: a plain guid becomes guid-fileId.xml, non-ASCII letters and a leading dot
 * included, while an empty guid, . or .., any forward or back slash and an embedded NUL give no
 * name.
 */
#include "refresh/InboxReceiver.h"

#include <gtest/gtest.h>

TEST(InboxNamingTest, PlainIdentifiersNameTheFileAndOthersAreRefused)
{
    struct
    {
        QString guid;
        int fileId;
        std::optional<QString> name;
    } cases[] = {
        {QStringLiteral("0A1B2C"), 57, QStringLiteral("0A1B2C-57.xml")},
        {QStringLiteral("Извещение"), 3, QStringLiteral("Извещение-3.xml")},
        {QStringLiteral(".hidden"), 4, QStringLiteral(".hidden-4.xml")},
        {QStringLiteral(""), 5, std::nullopt},
        {QStringLiteral("."), 5, std::nullopt},
        {QStringLiteral(".."), 5, std::nullopt},
        {QStringLiteral("../../etc/cron.d/x"), 5, std::nullopt},
        {QStringLiteral("/tmp/abs"), 5, std::nullopt},
        {QStringLiteral("sub/name"), 5, std::nullopt},
        {QStringLiteral("..\\up"), 5, std::nullopt},
        {QStringLiteral("nul") + QChar(0) + QStringLiteral("x"), 5, std::nullopt},
    };
    // The guid is printed with a failure so the case can be told apart.
    for (const auto &c : cases)
        EXPECT_EQ(inboxFileName(c.guid, c.fileId), c.name) << c.guid.toStdString();
}
