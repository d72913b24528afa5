#include "ZotraTestServer.h"

#include "platform/Log.h"
#include "server/ZotraError.h"

#include <QFile>
#include <QScopeGuard>

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// A server that answers like a MariaDB server without TLS: its greeting offers no TLS. It takes
// one connection and keeps what the client sent.
class ServerWithoutTls
{
public:
    ServerWithoutTls()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listener, 1) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            throw std::runtime_error("no loopback port for the fake server");
        port = ntohs(a.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ServerWithoutTls()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }
    // What the client sent; complete once the client has given up.
    QByteArray received()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_received;
    }

    int port = 0;

private:
    void serve()
    {
        const int c = ::accept(m_listener, nullptr, nullptr);
        if (c < 0)
            return;
        const timeval timeout {5, 0};
        ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        const QByteArray greeting = handshake();
        QByteArray packet;
        packet.append(char(greeting.size() & 0xff)).append(char((greeting.size() >> 8) & 0xff)).append('\0').append('\0');
        packet.append(greeting);
        if (::send(c, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL) == packet.size()) {
            char buf[4096];
            for (ssize_t n; (n = ::recv(c, buf, sizeof buf, 0)) > 0;) {
                m_received.append(buf, n);
                break; // the answer to the greeting is all there is to see
            }
        }
        ::close(c);
    }
    static QByteArray handshake()
    {
        // Long passwords, connect with database, protocol 4.1, secure connection, multi results,
        // plugin auth: everything a client needs, except TLS (0x800).
        const quint32 caps = 0x1 | 0x8 | 0x200 | 0x8000 | 0x10000 | 0x20000 | 0x80000;
        QByteArray p;
        p.append(char(10)).append("5.5.5-10.11.0-MariaDB-no-tls").append('\0');
        p.append(QByteArray("\x07\x00\x00\x00", 4)).append("abcdefgh").append('\0');
        p.append(char(caps & 0xff)).append(char((caps >> 8) & 0xff));
        p.append(char(8)).append(QByteArray("\x02\x00", 2));
        p.append(char((caps >> 16) & 0xff)).append(char((caps >> 24) & 0xff));
        p.append(char(21)).append(QByteArray(10, '\0'));
        p.append("ijklmnopqrst").append('\0').append("mysql_native_password").append('\0');
        return p;
    }

    int m_listener = -1;
    std::thread m_thread;
    QByteArray m_received;
};

using ConnectionTest = ZotraSessionTest;

// The caller reports the failure (the login dialog's test covers the box); the session has no
// prompts to show anything with.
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

// The connection's character set is windows-1251: a text it cannot hold would reach the server
// with "?" in place of each such character. It is refused before anything is sent, naming the
// field the user typed it into (or, for a text without one, the parameter).
TEST_F(ConnectionTest, TextOutsideTheCharacterSetIsRefusedBeforeTheCall)
{
    ASSERT_EQ(session.connect(), std::nullopt);
    try {
        session.connection.open(QStringLiteral("select :a as a, :b as b"),
                                {{QStringLiteral("a"), fieldText(QStringLiteral("ЁёЪъ№ «»€"), QStringLiteral("Первое"))},
                                 {QStringLiteral("b"), fieldText(QStringLiteral("a中b\u0103中"), QStringLiteral("Второе"))}});
        ADD_FAILURE() << "a text the character set lacks was sent";
    } catch (const ZotraError &e) {
        EXPECT_EQ(e.code(), 0);
        EXPECT_EQ(e.message(), unencodableTextMessage(QStringLiteral("Второе"), QStringLiteral("中\u0103")));
    }
    try {
        session.connection.open(QStringLiteral("select :search as s"), {{QStringLiteral("search"), QStringLiteral("x\U0001F600")}});
        ADD_FAILURE() << "a text the character set lacks was sent";
    } catch (const ZotraError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Поле \":search\""))) << e.message().toStdString();
    }

    // A new password of such characters never becomes a row of "?": the call is not made.
    ZotraTestServer::createCustomer(admin, QStringLiteral("charset_user"), QStringLiteral("start-1"), 1);
    ASSERT_EQ(session.authorize(QStringLiteral("charset_user"), QStringLiteral("start-1"), QString()), 1);
    try {
        session.changePass(QStringLiteral("start-1"), QStringLiteral("新密码ab"));
        ADD_FAILURE() << "the password was sent";
    } catch (const ZotraError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Поле \"Новый пароль\""))) << e.message().toStdString();
    }
    EXPECT_EQ(session.user.uPass, QStringLiteral("start-1"));
    EXPECT_EQ(session.authorize(QStringLiteral("charset_user"), QStringLiteral("???ab"), QString()), 0);
    EXPECT_EQ(session.authorize(QStringLiteral("charset_user"), QStringLiteral("start-1"), QString()), 1);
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

    // Ping after a kill reconnects as well.
    const unsigned long second = session.connection.sessionId();
    admin.execute(QStringLiteral("kill connection :id"), {{QStringLiteral("id"), qulonglong(second)}});
    session.connection.ping();
    EXPECT_NE(session.connection.sessionId(), second);
}

} // namespace

namespace {

// The tests' own settings check the server: TLS, a certificate of the server's own authority.
TEST_F(ConnectionTest, VerifiedTlsConnects)
{
    ASSERT_TRUE(session.connection.settings.requireTls);
    ASSERT_FALSE(session.connection.settings.caFile.isEmpty());
    ASSERT_EQ(session.connect(), std::nullopt);
    EXPECT_FALSE(session.connection.tlsCipher().isEmpty());
}

TEST_F(ConnectionTest, CertificateOfAnotherAuthorityIsRefusedClearly)
{
    QTemporaryDir dir;
    const QString otherCa = dir.filePath(QStringLiteral("other-ca.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Other CA"),
                   QStringLiteral("-keyout"), dir.filePath(QStringLiteral("other-key.pem")), QStringLiteral("-out"), otherCa});
    ASSERT_TRUE(openssl.waitForFinished(30000) && openssl.exitCode() == 0) << openssl.readAllStandardError().toStdString();

    struct Case {
        const char *what;
        bool requireTls;
        QString caFile;
        QString says;
    };
    const QString untrusted = QStringLiteral("сертификат сервера не подтвержден ни системными корневыми сертификатами");
    for (const Case &c : {Case {"another CA", true, otherCa, untrusted}, Case {"a CA file alone", false, otherCa, untrusted},
                          Case {"no such CA file", true, dir.filePath(QStringLiteral("missing.pem")),
                                QStringLiteral("не найден или не читается")}}) {
        ZotraConnection wrong;
        wrong.settings = session.connection.settings;
        wrong.settings.requireTls = c.requireTls;
        wrong.settings.caFile = c.caFile;
        try {
            wrong.connect();
            ADD_FAILURE() << c.what << ": connected without a valid certificate";
        } catch (const ZotraError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("(TLS)"))) << c.what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.caFile)) << c.what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.says)) << c.what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("CAFile"))) << c.what << ": " << e.message().toStdString();
        }
        EXPECT_FALSE(wrong.isConnected()) << c.what;
    }
}

// Settings as a user of a real server writes them, before naming the server's own CA: nothing
// but where the server is. A server whose certificate no authority of the system vouches for is
// refused, and the message names the setting that would make it trusted.
TEST_F(ConnectionTest, ServerTheClientWasNeverIntroducedToIsRefusedByDefault)
{
    ZotraConnection fresh;
    const ZotraConnectionSettings &known = session.connection.settings;
    fresh.settings.host = known.host;
    fresh.settings.port = known.port;
    fresh.settings.database = known.database;
    fresh.settings.account = known.account;
    fresh.settings.accountPassword = known.accountPassword;
    ASSERT_TRUE(fresh.settings.caFile.isEmpty());
    try {
        fresh.connect();
        ADD_FAILURE() << "connected to a server whose certificate nobody vouches for";
    } catch (const ZotraError &e) {
        const QString text = e.message();
        EXPECT_TRUE(text.contains(QStringLiteral("сертификат сервера не подтвержден системными корневыми сертификатами")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("CAFile"))) << text.toStdString();
    }
    EXPECT_FALSE(fresh.isConnected());
}

// The certificate is the server's, issued for 127.0.0.1 and localhost; "127.1" reaches the same
// address under a name the certificate does not carry.
TEST_F(ConnectionTest, NameTheCertificateDoesNotCarryIsRefused)
{
    ZotraConnection other;
    other.settings = session.connection.settings;
    ASSERT_EQ(other.settings.host, QStringLiteral("127.0.0.1"));
    other.settings.host = QStringLiteral("127.1");
    try {
        other.connect();
        ADD_FAILURE() << "connected under a name the certificate does not carry";
    } catch (const ZotraError &e) {
        const QString text = e.message();
        EXPECT_TRUE(text.contains(QStringLiteral("сертификат сервера выдан не на имя 127.1"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Host"))) << text.toStdString();
    }
    EXPECT_FALSE(other.isConnected());
}

// RequireTLS=0 connects to the same server unchecked (TLS as offered) and says so in the log,
// once for every connection.
TEST_F(ConnectionTest, UncheckedConnectionOnlyWhenSwitchedOffAndLoggedEveryTime)
{
    QTemporaryDir dir;
    const QString logFile = dir.filePath(QStringLiteral("vorlent.log"));
    const QString previousPath = Log::path();
    const bool previouslyEnabled = Log::enabled();
    Log::setPath(logFile);
    Log::setEnabled(true);
    const auto restore = qScopeGuard([&] {
        Log::setPath(previousPath);
        Log::setEnabled(previouslyEnabled);
    });
    const auto uncheckedLines = [&] {
        QFile f(logFile);
        if (!f.open(QIODevice::ReadOnly))
            return qsizetype(0);
        return QString::fromUtf8(f.readAll()).count(QStringLiteral("сервер не проверен"));
    };

    ASSERT_EQ(session.connect(), std::nullopt); // checked: nothing to say
    EXPECT_EQ(uncheckedLines(), 0);

    ZotraConnection plain;
    plain.settings = session.connection.settings;
    plain.settings.requireTls = false;
    plain.settings.caFile.clear();
    ASSERT_NO_THROW(plain.connect());
    EXPECT_FALSE(plain.tlsCipher().isEmpty());
    EXPECT_EQ(uncheckedLines(), 1);
    ASSERT_NO_THROW(plain.connect());
    EXPECT_EQ(uncheckedLines(), 2);
}

TEST_F(ConnectionTest, RequiredTlsRefusesAServerWithoutIt)
{
    // Explicitly and by default (settings that say nothing of TLS).
    for (const bool byDefault : {false, true}) {
        ServerWithoutTls server;
        ZotraConnection strict;
        if (byDefault) {
            strict.settings.host = session.connection.settings.host;
            strict.settings.account = session.connection.settings.account;
        } else {
            strict.settings = session.connection.settings;
        }
        strict.settings.port = server.port;
        try {
            strict.connect();
            ADD_FAILURE() << "connected to a server without TLS";
        } catch (const ZotraError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("сервер не предлагает TLS"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("RequireTLS=0"))) << e.message().toStdString();
        }
        // Nothing, the account least of all, went over the plain connection.
        EXPECT_FALSE(server.received().contains(strict.settings.account.toLatin1())) << byDefault;
    }
    {
        // Switched off, the client goes on in the clear.
        ServerWithoutTls server;
        ZotraConnection lenient;
        lenient.settings = session.connection.settings;
        lenient.settings.port = server.port;
        lenient.settings.requireTls = false;
        lenient.settings.caFile.clear();
        EXPECT_THROW(lenient.connect(), ZotraError); // the fake server says nothing more
        EXPECT_TRUE(server.received().contains(lenient.settings.account.toLatin1()));
    }
}

} // namespace
