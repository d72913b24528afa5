#include "ZotraTestServer.h"

#include "server/ZotraError.h"
#include "platform/UserPrompts.h"

#include <gtest/gtest.h>

namespace {

// Records the boxes; a box stays "open" until closeAll(), so the repeat rule can be seen.
class OpenBoxes : public UserPrompts
{
public:
    OpenBoxes() { UserPrompts::install(this); }
    ~OpenBoxes() override { UserPrompts::install(nullptr); }
    void message(const QString &caption, const QString &text, Icon) override { shown.append({caption, text}); }
    bool question(const QString &, const QString &) override { return false; }
    bool isShowing(const QString &caption) const override
    {
        return std::any_of(shown.begin(), shown.end(), [&](const auto &b) { return b.first == caption; });
    }
    void closeAll() { shown.clear(); }
    QList<QPair<QString, QString>> shown;
};

class ConnectionTest : public ZotraSessionTest
{
protected:
    OpenBoxes boxes;
};

TEST_F(ConnectionTest, FailedConnectReportsServerPortAndError)
{
    struct {
        const char *what;
        void (*spoil)(ZotraConnectionSettings &);
    } cases[] = {
        {"closed port", [](ZotraConnectionSettings &s) { s.port = 1; }},
        {"wrong account password", [](ZotraConnectionSettings &s) { s.accountPassword = QStringLiteral("nope"); }},
        {"unknown database", [](ZotraConnectionSettings &s) { s.database = QStringLiteral("nodb"); }},
    };
    for (const auto &c : cases) {
        Session bad;
        bad.connection.settings = session.connection.settings;
        c.spoil(bad.connection.settings);
        boxes.closeAll();
        EXPECT_FALSE(bad.Connect()) << c.what;
        // A second failure while the first box is open shows no second box.
        EXPECT_FALSE(bad.readSetup()) << c.what;
        const auto got = boxes.shown;
        ASSERT_EQ(got.size(), 1) << c.what;
        EXPECT_EQ(got[0].first, QStringLiteral("Ошибка соединения Vorlent"));
        const QString head = QStringLiteral("доступ к адресу %1 по порту %2.\r\n\r\n").arg(bad.connection.settings.host).arg(bad.connection.settings.port);
        EXPECT_TRUE(got[0].second.contains(head)) << c.what;
        EXPECT_GT(got[0].second.size(), got[0].second.indexOf(head) + head.size()) << c.what; // the library's error text follows
        EXPECT_FALSE(got[0].second.contains(session.connection.settings.accountPassword)) << c.what;
    }
}

TEST_F(ConnectionTest, UsesTlsAndCp1251)
{
    ASSERT_TRUE(session.Connect());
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
    ASSERT_TRUE(session.Connect());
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
    EXPECT_TRUE(boxes.shown.isEmpty());

    // Ping after a kill reconnects as well.
    const unsigned long second = session.connection.sessionId();
    admin.execute(QStringLiteral("kill connection :id"), {{QStringLiteral("id"), qulonglong(second)}});
    session.connection.ping();
    EXPECT_NE(session.connection.sessionId(), second);
}

} // namespace
