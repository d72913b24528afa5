/*
 * Checks the message lists collectMessages builds for the fixture's session. With argument 0 the
 * list has at least three entries: the first mentions an expiry, one is a personal message, and
 * the last has id 0 and type 1 and names a date three days ahead. With argument 2 it holds only
 * server texts, and with msgMode 2 nothing is fetched, even over a closed connection.
 */
#include "ServerMessagesFixture.h"

#include "messages/ServerMessages.h"

#include <gtest/gtest.h>

namespace {

TEST_F(ServerMessagesTest, LoginListStartsWithTheCertificateAndEndsWithThePermission)
{
    const ServerMessageList list = collectMessages(session, 0);
    ASSERT_GE(list.size(), 3);
    EXPECT_TRUE(list.first().msgText.contains(QStringLiteral("истек"))) << list.first().msgText.toStdString();
    EXPECT_TRUE(texts(list).contains(QStringLiteral("Личное сообщение")));
    const ServerMessage &warning = list.last();
    EXPECT_EQ(warning.id, 0);
    EXPECT_EQ(warning.msgType, 1);
    EXPECT_TRUE(warning.msgText.contains(QStringLiteral("ЭУВР"))) << warning.msgText.toStdString();
    // The date is formatted dd.MM.yyyy from today's date on the machine running the test.
    EXPECT_TRUE(warning.msgText.contains(QDate::currentDate().addDays(3).toString(QStringLiteral("dd.MM.yyyy"))));
}

TEST_F(ServerMessagesTest, SendingListHoldsServerMessagesOnly)
{
    const QStringList list = texts(collectMessages(session, 2));
    EXPECT_TRUE(list.contains(QStringLiteral("Перед отправкой")));
    EXPECT_FALSE(list.contains(QStringLiteral("Личное сообщение")));
    for (const QString &text : list)
        EXPECT_FALSE(text.contains(QStringLiteral("ЭУВР")) || text.contains(QStringLiteral("сертификата"))) << text.toStdString();
}

TEST_F(ServerMessagesTest, ModeTwoFetchesNothingAtAll)
{
    // Only msgMode is changed, so the empty result must come from the mode and not from the
    // argument 0.
    session.user.msgMode = 2;
    session.disconnect(); // any server call would now fail
    EXPECT_TRUE(collectMessages(session, 0).isEmpty());
}

} // namespace
