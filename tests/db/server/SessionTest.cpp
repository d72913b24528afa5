/*
 * Exercises a Session against the test database. It covers readSetup loading the global setup row
 * and the status and file-type tables, and authorize checking credentials and filling the user,
 * permission, representative and template data. It also covers the changePass and changePtoDef
 * updates. Tests use the fixture's session for the client side and its admin connection to seed or
 * read rows directly. Where one login must not affect the next, a new Session is built that copies
 * only the connection settings. SetupChangeTest edits the shared setup row and restores the demo
 * values in TearDown, because ReadSetupFillsSetupAndStatusTables expects them.
 */
#include "ZotraTestServer.h"

#include "server/SetupRules.h"
#include "server/ZotraError.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using SessionTest = ZotraSessionTest;

// The expected values are the demo data's setup row, so a change to that data must be mirrored
// here.
TEST_F(SessionTest, ReadSetupFillsSetupAndStatusTables)
{
    ASSERT_TRUE(session.readSetup());
    EXPECT_EQ(session.setup.minVersion, QStringLiteral("3.1.0"));
    EXPECT_EQ(session.setup.maxVersion, QStringLiteral("3.1.10"));
    EXPECT_FALSE(session.setup.isUpdateAvailable);
    EXPECT_EQ(session.setup.warningPeriod, 10);
    // The expected value is built with parseCorrStatus from the same list text, so the comparison
    // holds whatever form the parser produces.
    EXPECT_EQ(session.setup.corrStatus, parseCorrStatus(QStringLiteral("1,3,5,6,28")));
    EXPECT_FALSE(session.setup.helpPhones.isEmpty());

    // VORLENT_SOURCE_DIR is joined to the path by string-literal concatenation at compile time.
    QFile der(QStringLiteral(VORLENT_SOURCE_DIR "/zotra/demo/root-ca.der"));
    ASSERT_TRUE(der.open(QIODevice::ReadOnly));
    EXPECT_EQ(session.setup.caCert, der.readAll()); // every byte, zeros and high bytes included
    // The length field is compared as quint32 to the real byte count, so a certificate cut short
    // at a zero byte would fail here too.
    EXPECT_EQ(session.setup.caCertLength, quint32(session.setup.caCert.size()));

    // Both tables answer the same three lookups; asking for a column a row does not fill gives an
    // empty QString, as for the file type of status 8.
    EXPECT_EQ(session.statusTypes.findStatusNameById(8), QStringLiteral("Выдано разрешение"));
    EXPECT_EQ(session.statusTypes.findMessageTypeById(8), QStringLiteral("-8-"));
    EXPECT_EQ(session.statusTypes.findFileTypeById(8), QString());
    EXPECT_EQ(session.fileTypes.findFileTypeById(22), QStringLiteral("pdf"));
    EXPECT_EQ(session.fileTypes.findStatusNameById(5), QStringLiteral("Извещение о номере регистрации документа"));
    EXPECT_EQ(session.fileTypes.findMessageTypeById(5), QString());
    // Every file-type code the client knows has a name and an extension.
    for (int code : {-1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 20, 21, 22, 27, 28,
                     71, 72, 73, 74, 75, 76, 78, 79, 80}) {
        // Streaming the code into the assertion names the failing code in the test output.
        EXPECT_FALSE(session.fileTypes.findStatusNameById(code).isEmpty()) << code;
        EXPECT_FALSE(session.fileTypes.findFileTypeById(code).isEmpty()) << code;
    }

    // A second login attempt reads the tables again without doubling them.
    const int statuses = session.statusTypes.count();
    // The count taken above would double if readSetup appended to the tables instead of refilling
    // them.
    ASSERT_TRUE(session.readSetup());
    EXPECT_EQ(session.statusTypes.count(), statuses);
}

// Changes the global setup row for one test and puts it back.
class SetupChangeTest : public ZotraSessionTest
{
protected:
    // gtest runs TearDown even after a failed ASSERT in the body, so the demo versions are always
    // put back for later tests.
    void TearDown() override
    {
        admin.execute(QStringLiteral("update setup set min_version = '3.1.0', curr_version = '3.1.10' where id = 1"));
    }
};

// The client's 3.1.10 and the server's 3.1.9 differ first at the fifth character, where '1' sorts
// before '9'. So the client counts as older than the minimum, and an update counts as available
// even though maxVersion equals minVersion.
TEST_F(SetupChangeTest, OutdatedClientAndUpdateAreJudgedByPlainTextOrder)
{
    // The values are bound by name, as :minv and :maxv, rather than spliced into the statement.
    admin.execute(QStringLiteral("update setup set min_version = :minv, curr_version = :maxv where id = 1"),
                  {{QStringLiteral("minv"), QStringLiteral("3.1.9")}, {QStringLiteral("maxv"), QStringLiteral("3.1.9")}});
    ASSERT_TRUE(session.readSetup());
    EXPECT_EQ(session.setup.minVersion, QStringLiteral("3.1.9"));
    EXPECT_TRUE(versionSortsBefore(session.version, session.setup.minVersion)); // 3.1.10 is refused
    EXPECT_TRUE(session.setup.isUpdateAvailable);
}

TEST_F(SetupChangeTest, NoSetupRowGivesFalse)
{
    // The rows are copied into a temporary table on the admin connection so they can be inserted
    // back after the delete.
    admin.execute(QStringLiteral("create temporary table if not exists zotra_admin.setup_keep as select * from setup"));
    admin.execute(QStringLiteral("delete from setup"));
    // The result is kept and checked only after the restore, so the setup row returns even when
    // the expectation fails.
    const bool read = session.readSetup();
    admin.execute(QStringLiteral("insert into setup select * from zotra_admin.setup_keep"));
    EXPECT_FALSE(read);
}

// One login attempt: result 1 means accepted and 0 refused; the remaining fields are checked only
// for accepted logins.
struct AuthCase {
    const char *login, *pass;
    int result;
    int entpId, ban, restriction;
    bool epiSearch;
};

TEST_F(SessionTest, AuthorizeDemoAccounts)
{
    // The refusals cover a password differing only in case, an empty password, an unknown login
    // and quoted SQL text, which must be refused like any other wrong credentials.
    const AuthCase cases[] = {
        {"demo", "demo", 1, 2, 0, 0, false},
        {"blocked", "blocked", 1, 2, 1, 0, false},
        {"kiosk", "kiosk", 1, 3, 0, 7, false},
        {"operator", "operator", 1, 1, 0, 0, true},
        {"demo", "Demo", 0, 0, 0, 0, false},
        {"demo", "", 0, 0, 0, 0, false},
        {"nobody", "demo", 0, 0, 0, 0, false},
        {"demo' or '1'='1", "x' or '1'='1", 0, 0, 0, 0, false},
    };
    ASSERT_TRUE(session.readSetup());
    for (const AuthCase &c : cases) {
        // A new Session per case means values left by an accepted login cannot satisfy the
        // emptiness checks of a later refusal.
        Session fresh;
        fresh.connection.settings = session.connection.settings;
        const int r = fresh.authorize(QString::fromUtf8(c.login), QString::fromUtf8(c.pass), QStringLiteral("TESTER"));
        // ASSERT ends the test at the first wrong result, because the checks below depend on which
        // branch applies.
        ASSERT_EQ(r, c.result) << c.login;
        if (r == 0) {
            // A refused login must leave user and permission data empty rather than partly filled.
            EXPECT_TRUE(fresh.user.uName.isEmpty()) << c.login; // a refusal changes nothing
            EXPECT_TRUE(fresh.permissionList.permissions.isEmpty());
            continue;
        }
        EXPECT_EQ(fresh.user.uName, QString::fromUtf8(c.login));
        EXPECT_EQ(fresh.user.uPass, QString::fromUtf8(c.pass));
        EXPECT_EQ(fresh.user.entpId, c.entpId) << c.login;
        EXPECT_EQ(fresh.user.userBan, c.ban) << c.login;
        EXPECT_EQ(fresh.user.restriction, c.restriction) << c.login;
        EXPECT_EQ(fresh.user.epiSearchEnabled, c.epiSearch) << c.login;
        // Every demo account has a 16-character key serial and a 9-character UNP.
        EXPECT_EQ(fresh.user.keySerial.size(), 16) << c.login;
        EXPECT_EQ(fresh.user.entpUnp.size(), 9) << c.login;
        EXPECT_GT(fresh.user.userId, 0);
    }
}

TEST_F(SessionTest, AuthorizeReadsPermissionsRepresentativesAndTemplates)
{
    ASSERT_EQ(session.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("TESTER")), 1);
    EXPECT_EQ(session.user.docTypes, QStringLiteral("ЭГТД,ЭДТТ,ЭДТС,ЭУВР,ЭПИ,ЭДТ ЭК"));
    EXPECT_EQ(session.user.ptoDef, QStringLiteral("06611"));
    EXPECT_EQ(session.user.autoDownload, QStringLiteral("1"));
    EXPECT_TRUE(session.user.epiKeyEnabled);
    EXPECT_FALSE(session.permissionList.permissions.isEmpty());
    EXPECT_NE(session.permissionList.findPermission(QStringLiteral("ЭГТД")), nullptr);
    EXPECT_NE(session.customerAgents.findCustomerAgent(session.user.entpUnp), nullptr);
    // Template texts 1–6 and 21–26 must all exist.
    for (int id : {1, 2, 3, 4, 5, 6, 21, 22, 23, 24, 25, 26})
        EXPECT_FALSE(session.templates.getMsgText(id).isEmpty()) << id;
    // Texts 1, 2, 5 and 6 must carry all three placeholders; texts 3 and 4 are checked for the
    // date only.
    for (int id : {1, 2, 5, 6})
        for (const char *ph : {"%DOCTYPES%", "%CONTRACTNUM%", "%DATEOFF%"})
            EXPECT_TRUE(session.templates.getMsgText(id).contains(QLatin1String(ph))) << id << ph;
    for (int id : {3, 4})
        EXPECT_TRUE(session.templates.getMsgText(id).contains(QLatin1String("%DATEOFF%"))) << id;
}

TEST_F(SessionTest, AuthorizeRecordsWorkstationOfTheLogin)
{
    // The workstation name is Cyrillic, so this also checks that it is stored without loss in the
    // customer row.
    ASSERT_EQ(session.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("ИВАНОВ")), 1);
    const ResultSet r = admin.open(QStringLiteral("select cs_lastversion, cs_lastmac, cs_lastwinuser from customer where cs_login = 'demo'"));
    EXPECT_EQ(r.asString(0), session.version);
    EXPECT_EQ(r.asString(1), session.adapterAddress);
    EXPECT_EQ(r.asString(2), QStringLiteral("ИВАНОВ"));
}

// cs_features is set on a customer of enterprise 2, yet search stays off; in AuthorizeDemoAccounts
// only the enterprise-1 operator account has it.
TEST_F(SessionTest, SearchFlagNeedsOperatorEnterprise)
{
    const int id = ZotraTestServer::createCustomer(admin, QStringLiteral("t_features"), QStringLiteral("secret1"), 2);
    admin.execute(QStringLiteral("update customer set cs_features = 1 where cs_id = :id"), {{QStringLiteral("id"), id}});
    ASSERT_EQ(session.authorize(QStringLiteral("t_features"), QStringLiteral("secret1"), QString()), 1);
    EXPECT_EQ(session.user.entpId, 2);
    EXPECT_FALSE(session.user.epiSearchEnabled);
}

TEST_F(SessionTest, CyrillicLoginAndPasswordRoundTrip)
{
    ZotraTestServer::createCustomer(admin, QStringLiteral("пользователь"), QStringLiteral("Пароль№1ё"), 2);
    EXPECT_EQ(session.authorize(QStringLiteral("пользователь"), QStringLiteral("Пароль№1ё"), QString()), 1);
    // The password differs only in the case of its first letter and is refused.
    EXPECT_EQ(session.authorize(QStringLiteral("пользователь"), QStringLiteral("пароль№1ё"), QString()), 0);
    // The refusal above leaves session.user unchanged, so userId still belongs to the accepted
    // login.
    const ResultSet r = admin.open(QStringLiteral("select cs_login from customer where cs_id = :id"),
                                   {{QStringLiteral("id"), session.user.userId}});
    EXPECT_EQ(r.asString(0), QStringLiteral("пользователь"));
}

TEST_F(SessionTest, ChangePassRoundTrip)
{
    ZotraTestServer::createCustomer(admin, QStringLiteral("t_pass"), QStringLiteral("старый1"), 2);
    ASSERT_EQ(session.authorize(QStringLiteral("t_pass"), QStringLiteral("старый1"), QString()), 1);

    // Both failed changes must leave the session's stored password as it was.
    EXPECT_FALSE(session.changePass(QStringLiteral("неверный"), QStringLiteral("новый12"))); // wrong current password
    EXPECT_FALSE(session.changePass(QStringLiteral("старый1"), QStringLiteral("кор5")));     // shorter than 6
    EXPECT_EQ(session.user.uPass, QStringLiteral("старый1"));

    ASSERT_TRUE(session.changePass(QStringLiteral("старый1"), QStringLiteral("новый12")));
    EXPECT_EQ(session.user.uPass, QStringLiteral("новый12"));
    // A separate Session proves the change reached the database and not only the current session.
    Session other;
    other.connection.settings = session.connection.settings;
    EXPECT_EQ(other.authorize(QStringLiteral("t_pass"), QStringLiteral("старый1"), QString()), 0);
    EXPECT_EQ(other.authorize(QStringLiteral("t_pass"), QStringLiteral("новый12"), QString()), 1);

    // The stored form is a salted hash, never the password.
    const ResultSet r = admin.open(QStringLiteral("select cs_hash, cs_salt from customer where cs_login = 't_pass'"));
    // Only the hash's length and its not containing the password are checked; the salt column is
    // read but not examined.
    EXPECT_EQ(r.asString(0).size(), 64);
    EXPECT_FALSE(r.asString(0).contains(QStringLiteral("новый12")));
}

TEST_F(SessionTest, ChangePtoDefRoundTrip)
{
    ZotraTestServer::createCustomer(admin, QStringLiteral("t_pto"), QStringLiteral("secret1"), 2);
    ASSERT_EQ(session.authorize(QStringLiteral("t_pto"), QStringLiteral("secret1"), QString()), 1);
    // The second argument lands in ptoDefEk, as the reading below shows.
    ASSERT_TRUE(session.changePtoDef(QStringLiteral("07270"), QStringLiteral("06612")));
    EXPECT_EQ(session.user.ptoDef, QStringLiteral("07270"));
    // Six digits are refused, and the earlier value stays in the session.
    EXPECT_FALSE(session.changePtoDef(QStringLiteral("072700"), QString())); // longer than an office code
    EXPECT_EQ(session.user.ptoDef, QStringLiteral("07270"));

    Session other;
    other.connection.settings = session.connection.settings;
    ASSERT_EQ(other.authorize(QStringLiteral("t_pto"), QStringLiteral("secret1"), QString()), 1);
    EXPECT_EQ(other.user.ptoDef, QStringLiteral("07270"));
    EXPECT_EQ(other.user.ptoDefEk, QStringLiteral("06612"));

    // Another user's password does not open this account.
    other.user.uPass = QStringLiteral("demo");
    EXPECT_FALSE(other.changePtoDef(QString(), QString()));
}

} // namespace
