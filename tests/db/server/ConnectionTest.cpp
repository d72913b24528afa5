#include "ZotraTestServer.h"

#include "RecordingPrompts.h"
#include "server/ZotraError.h"

#include <gtest/gtest.h>

namespace {

class ConnectionTest : public ZotraSessionTest
{
protected:
    RecordingPrompts prompts;
};

// The caller reports the failure (the login dialog's test covers the box); the session shows nothing.
TEST_F(ConnectionTest, FailedConnectGivesTheLibraryErrorToTheCaller)
{
    for (const auto &c : ZotraTestServer::spoiltClientSettings()) {
        Session bad;
        bad.connection.settings = c.settings;
        const std::optional<QString> error = bad.connect();
        ASSERT_TRUE(error.has_value()) << c.what;
        EXPECT_FALSE(error->isEmpty()) << c.what;
        EXPECT_FALSE(error->contains(session.connection.settings.accountPassword)) << c.what;
        EXPECT_FALSE(bad.connection.isConnected()) << c.what;
        EXPECT_FALSE(bad.readSetup()) << c.what;
    }
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(ConnectionTest, UsesTlsAndCp1251)
{
    ASSERT_EQ(session.connect(), std::nullopt);
    EXPECT_FALSE(session.connection.tlsCipher().isEmpty());
    const ResultSet r = session.connection.open(QStringLiteral("call en_getvorlentstatuses;"));
    EXPECT_GT(r.rowCount(), 30);
    // The account may run the procedures and nothing else.
    try {
        session.connection.open(QStringLiteral("select * from customer"));
        FAIL() << "the client account read a table";
    } catch (const ZotraError &e) {
        EXPECT_EQ(e.code(), 1142) << e.message().toStdString();
    }
}

TEST_F(ConnectionTest, ParametersAreBoundNotPasted)
{
    ASSERT_EQ(session.connect(), std::nullopt);
    const ResultSet r = session.connection.open(QStringLiteral("select :a as a, :b as b, :c as c, :d as d, :e as e"),
                                    {{QStringLiteral("a"), QStringLiteral("x' or '1'='1 -- ;")},
                                     {QStringLiteral("b"), 1234567890123LL},
                                     {QStringLiteral("c"), QByteArray("\x00\xff\x01'", 4)},
                                     {QStringLiteral("d"), QStringLiteral("ЁёЪъ№ «»")},
                                     {QStringLiteral("e"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))}});
    EXPECT_EQ(r.asString(QStringLiteral("a")), QStringLiteral("x' or '1'='1 -- ;"));
    EXPECT_EQ(r.field(QStringLiteral("b")).toLongLong(), 1234567890123LL);
    EXPECT_EQ(r.asBytes(QStringLiteral("c")), QByteArray("\x00\xff\x01'", 4));
    EXPECT_EQ(r.asString(QStringLiteral("d")), QStringLiteral("ЁёЪъ№ «»"));
    EXPECT_EQ(r.asDateTime(QStringLiteral("e")), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    EXPECT_THROW(session.connection.open(QStringLiteral("select :missing")), ZotraError);
}

TEST_F(ConnectionTest, ManyCallsInARowNeverGetOutOfStep)
{
    ASSERT_EQ(session.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QString()), 1);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(session.readSetup());
        // A write with "select @result" in the same text, then ordinary calls.
        ASSERT_TRUE(session.changePtoDef(QStringLiteral("06611"), QStringLiteral("07260")));
        ASSERT_FALSE(session.changePass(QStringLiteral("wrong"), QStringLiteral("whatever1")));
        session.readPermissions();
        session.readMessageTemplates();
        ASSERT_EQ(session.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QString()), 1);
    }
    // A statement error in between leaves the session usable.
    EXPECT_THROW(session.connection.open(QStringLiteral("call no_such_procedure()")), ZotraError);
    EXPECT_TRUE(session.readSetup());
}

TEST_F(ConnectionTest, KilledSessionIsReconnectedAndTheCallRetriedOnce)
{
    ASSERT_TRUE(session.readSetup());
    const unsigned long before = session.connection.sessionId();
    ASSERT_GT(before, 0u);
    admin.execute(QStringLiteral("kill connection :id"), {{QStringLiteral("id"), qulonglong(before)}});
    ASSERT_TRUE(session.readSetup());
    EXPECT_NE(session.connection.sessionId(), before);
    EXPECT_TRUE(prompts.boxes.isEmpty());

    // Ping after a kill reconnects as well.
    const unsigned long second = session.connection.sessionId();
    admin.execute(QStringLiteral("kill connection :id"), {{QStringLiteral("id"), qulonglong(second)}});
    session.connection.ping();
    EXPECT_NE(session.connection.sessionId(), second);
}

} // namespace
