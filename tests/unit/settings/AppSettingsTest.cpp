/*
 * Checks AppSettings reading an INI file, and the writers that store server, close-time and local
 * database settings back into it. IniFixture writes raw text into a temporary folder and reads it
 * with one fixed machine key, to which every scrambled password is tied. The cases cover defaults,
 * per-key parsing rules, fallback on bad values, and round trips with scrambled passwords. They
 * also cover the refusal of values that would break the file's lines.
 */
#include "settings/AppSettings.h"
#include "settings/RememberedPassword.h"
#include "platform/IniFile.h"
#include "server/Session.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every read and write uses this machine key; a password scrambled with another key is not
// unscrambled, as the local database cases show.
const QByteArray key = "machine-1";

struct IniFixture : ::testing::Test {
    QTemporaryDir dir;
    // Each test gets its own empty folder, so a test that writes nothing reads a missing file.
    QString path = dir.filePath(QStringLiteral("vorlent.INI"));

    void write(const QByteArray &content)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    AppSettings read()
    {
        AppSettings s;
        // A fresh AppSettings on every read, so no value carries over between reads of the same
        // file.
        s.read(IniFile(path), key);
        return s;
    }
};

} // namespace

TEST_F(IniFixture, MissingFileGivesEveryDefault)
{
    // With no file, every setting takes its built-in default, including the server account and the
    // local database credentials.
    const AppSettings s = read();
    EXPECT_TRUE(s.trayIcon);
    EXPECT_EQ(s.autoMode, 1);
    EXPECT_TRUE(s.deleteCompletedDocuments);
    EXPECT_TRUE(s.logging);
    EXPECT_EQ(s.serverPort, 3306);
    EXPECT_FALSE(s.restrictedWorkstation);
    EXPECT_EQ(s.evenStyle.background, 16777215);
    EXPECT_EQ(s.evenStyle.textColor, -16777208);
    EXPECT_EQ(s.oddStyle.background, 15724527);
    EXPECT_EQ(s.ptoDBUser, QStringLiteral("SYSDBA"));
    EXPECT_EQ(s.ptoDBPassw, QStringLiteral("orchidvex"));
    EXPECT_EQ(s.cryptoXML, QStringLiteral("0"));
    EXPECT_EQ(s.database, QStringLiteral("zotra"));
    EXPECT_EQ(s.account, QStringLiteral("zotra_client"));
    EXPECT_EQ(s.accountPassword, DefaultServer::accountPassword);
}

TEST_F(IniFixture, TrayIconLoggingAndWorkstationModeFollowTheirOwnRules)
{
    // TrayIcon turns off only for the exact text 0, so no and 00 leave it on. Logging turns off
    // for 0 and 2 but stays on for $1. Only User=$04 restricts the workstation; $02 and the plain
    // 4 do not.
    struct Case {
        const char *ini;
        bool tray;
        bool logging;
        bool restricted;
    } cases[] = {
        {"[Setup]\nTrayIcon=0\n", false, true, false},
        {"[Setup]\nTrayIcon=no\n", true, true, false},
        {"[Setup]\nTrayIcon=00\n", true, true, false},
        {"[Setup]\nLogging=2\n", true, false, false},
        {"[Setup]\nLogging=0\n", true, false, false},
        {"[Setup]\nLogging=$1\n", true, true, false},
        {"[Setup]\nUser=$04\n", true, true, true},
        {"[Setup]\nUser=$02\n", true, true, false},
        {"[Setup]\nUser=4\n", true, true, false},
    };
    for (const Case &c : cases) {
        // The same file is overwritten for each case, so no key from an earlier case remains.
        write(c.ini);
        const AppSettings s = read();
        EXPECT_EQ(s.trayIcon, c.tray) << c.ini;
        EXPECT_EQ(s.logging, c.logging) << c.ini;
        EXPECT_EQ(s.restrictedWorkstation, c.restricted) << c.ini;
    }
}

TEST_F(IniFixture, DocumentLimitsAndNamespaceFallBackToDefaultsOnBadValues)
{
    // Unset, the size limit is 512 MB and the namespace ends in /CustomsService.
    EXPECT_EQ(read().maxDocumentSize, 512LL * 1024 * 1024);
    EXPECT_TRUE(read().customsServiceNamespace.endsWith(QStringLiteral("/CustomsService")));
    write("[Setup]\nMaxDocumentSizeMB=8\nCustomsServiceNamespace=urn:customs:example/CustomsService\n");
    EXPECT_EQ(read().maxDocumentSize, 8LL * 1024 * 1024);
    EXPECT_EQ(read().customsServiceNamespace, QStringLiteral("urn:customs:example/CustomsService"));
    // A negative size and a namespace without the /CustomsService ending are both replaced by
    // their defaults.
    write("[Setup]\nMaxDocumentSizeMB=-1\nCustomsServiceNamespace=urn:other\n");
    EXPECT_EQ(read().maxDocumentSize, 512LL * 1024 * 1024);
    EXPECT_TRUE(read().customsServiceNamespace.endsWith(QStringLiteral("/CustomsService")));
}

TEST_F(IniFixture, DocumentLimitsAndNamespaceTravelWithTheSession)
{
    write("[Setup]\nMaxDocumentSizeMB=8\nCustomsServiceNamespace=urn:customs:example/CustomsService\n");
    Session session;
    // applyTo carries both limits into session.setup.
    read().applyTo(session);
    EXPECT_EQ(session.setup.maxDocumentSize, 8LL * 1024 * 1024);
    EXPECT_EQ(session.setup.customsServiceNamespace, QStringLiteral("urn:customs:example/CustomsService"));
}

TEST_F(IniFixture, ServerSettingsRoundTripWithTheAccountPasswordScrambled)
{
    {
        // The IniFile is scoped so it is saved and gone before read() opens the same path.
        IniFile ini(path);
        writeServerSettings(ini, {"db.example", 13306, "zotra2", "client2", "p@ss"}, key);
        ASSERT_TRUE(ini.save());
    }
    const AppSettings s = read();
    EXPECT_EQ(s.serverAddress, QStringLiteral("db.example"));
    EXPECT_EQ(s.serverPort, 13306);
    EXPECT_EQ(s.database, QStringLiteral("zotra2"));
    EXPECT_EQ(s.account, QStringLiteral("client2"));
    EXPECT_EQ(s.accountPassword, QStringLiteral("p@ss"));
    // The stored AccountPassword must not contain the plain text, yet reading with the same key
    // unscrambles it.
    EXPECT_FALSE(IniFile(path).readString("Server", "AccountPassword", "").contains(QStringLiteral("p@ss")));
}

TEST_F(IniFixture, ServerAccountPasswordIsReadScrambledOnly)
{
    write("[Server]\nHost=10.0.0.5\nAccountPassword=" + RememberedPassword::scramble("s3cret", key).toLatin1() + "\n");
    AppSettings s = read();
    EXPECT_EQ(s.serverAddress, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(s.accountPassword, QStringLiteral("s3cret"));
    // A plain, unscrambled AccountPassword is ignored and the default used, unlike the local
    // database password further down.
    write("[Server]\nAccountPassword=plain\n");
    EXPECT_EQ(read().accountPassword, DefaultServer::accountPassword);
}

TEST_F(IniFixture, VerifiedTlsUnlessTheSettingsSwitchItOff)
{
    // Verified TLS is the default: only RequireTLS=0 switches it off, and a CAFile alone keeps it
    // required.
    struct Case {
        const char *what;
        QByteArray server;
        bool requireTls;
        QString caFile;
    } cases[] = {
        {"neither key: required and checked", "Host=h\n", true, QString()},
        {"required", "RequireTLS=1\n", true, QString()},
        {"required with a CA", "RequireTLS=1\nCAFile=/etc/zotra/ca.pem\n", true, QStringLiteral("/etc/zotra/ca.pem")},
        {"a CA alone", "CAFile=/etc/zotra/ca.pem\n", true, QStringLiteral("/etc/zotra/ca.pem")},
        {"switched off", "RequireTLS=0\n", false, QString()},
    };
    for (const Case &c : cases) {
        write("[Server]\n" + c.server);
        const AppSettings s = read();
        EXPECT_EQ(s.requireTls, c.requireTls) << c.what;
        EXPECT_EQ(s.caFile, c.caFile) << c.what;
    }
}

TEST_F(IniFixture, CloseOfAnUnrememberedSessionEmptiesCredentialsAndKeepsTheRest)
{
    write("[Setup]\nUserName=ivanov\nUserPass=0123\nDocumentsPath=/home/docs\nBarcodeTemplate=T1\n"
          "DeleteCompletedDocuments=0\n[Styles]\nBackgroundEven=1\n");
    // The file holds a remembered user, while the session being closed is not remembered.
    IniFile ini(path);
    SessionAtClose session;
    session.remembered = false;
    session.userName = "ivanov";
    session.password = "secret";
    session.restriction = 4;
    session.documentsPath = "/elsewhere";
    session.evenStyle.background = 255;
    // An unremembered close blanks UserName and UserPass but keeps both keys, and writes
    // restriction 4 as $04. It leaves the documents path, template and delete flag as the file had
    // them, though the session holds another path.
    writeSettingsAtClose(ini, session, key);
    ASSERT_TRUE(ini.save());

    const IniFile after(path);
    EXPECT_TRUE(after.valueExists("Setup", "UserName"));
    EXPECT_EQ(after.readString("Setup", "UserName", "x"), QString());
    EXPECT_TRUE(after.valueExists("Setup", "UserPass"));
    EXPECT_EQ(after.readString("Setup", "UserPass", "x"), QString());
    EXPECT_EQ(after.readString("Setup", "User", ""), QStringLiteral("$04"));
    EXPECT_EQ(after.readString("Setup", "DocumentsPath", ""), QStringLiteral("/home/docs"));
    EXPECT_EQ(after.readString("Setup", "BarcodeTemplate", ""), QStringLiteral("T1"));
    EXPECT_EQ(after.readString("Setup", "DeleteCompletedDocuments", ""), QStringLiteral("0"));
    // Styles are written only after the user saved them.
    EXPECT_EQ(after.readInteger("Styles", "BackgroundEven", 0), 1);
    // No style key the file lacked is added either.
    EXPECT_FALSE(after.valueExists("Styles", "TextColorOdd"));
}

TEST_F(IniFixture, CloseOfARememberedSessionWritesCredentialsPathsAndSavedStyles)
{
    IniFile ini(path);
    SessionAtClose session;
    session.remembered = true;
    session.userName = "demo";
    session.password = "Пароль";
    session.restriction = 4;
    session.barcodeTemplate = "B";
    session.documentsPath = "/docs/out";
    session.doDeleteDocument = false;
    session.saveStyles = true;
    session.oddStyle = {0x00FF00, 0x0000FF};
    // A remembered close writes name, scrambled password, template, path and delete flag. With
    // saveStyles set the odd style is stored, and the even one, left untouched in the session,
    // reads back as 16777215.
    writeSettingsAtClose(ini, session, key);
    ASSERT_TRUE(ini.save());

    const AppSettings s = read();
    EXPECT_EQ(s.userName, QStringLiteral("demo"));
    // userPass stays scrambled in AppSettings; unscrambling it with the same key restores the
    // Cyrillic password.
    EXPECT_EQ(RememberedPassword::unscramble(s.userPass, key), QStringLiteral("Пароль"));
    EXPECT_FALSE(s.restrictedWorkstation);
    EXPECT_EQ(s.barcodeTemplate, QStringLiteral("B"));
    EXPECT_EQ(s.documentsPath, QStringLiteral("/docs/out"));
    EXPECT_FALSE(s.deleteCompletedDocuments);
    EXPECT_EQ(s.oddStyle.background, 0x00FF00);
    EXPECT_EQ(s.oddStyle.textColor, 0x0000FF);
    EXPECT_EQ(s.evenStyle.background, 16777215);
}

TEST_F(IniFixture, LocalDatabaseSettingsRoundTripWithThePasswordScrambled)
{
    {
        IniFile ini(path);
        // Path, user and password go into the PTODB section, the password scrambled with the
        // machine key.
        writeLocalDatabaseSettings(ini, "pto-host:/data/pto.fdb", "GUARD", "пароль-1", key);
        ASSERT_TRUE(ini.save());
    }
    const AppSettings s = read();
    EXPECT_EQ(s.ptoDBPath, QStringLiteral("pto-host:/data/pto.fdb"));
    EXPECT_EQ(s.ptoDBUser, QStringLiteral("GUARD"));
    EXPECT_EQ(s.ptoDBPassw, QStringLiteral("пароль-1"));
    const QString stored = IniFile(path).readString("PTODB", "PTODBPassw", "");
    // The stored form is 48 characters for this password and shows none of the plain text.
    EXPECT_EQ(stored.size(), 48);
    EXPECT_FALSE(stored.contains(QStringLiteral("пароль")));
}

TEST_F(IniFixture, LocalDatabasePasswordNotInTheScrambledFormIsUsedAsWritten)
{
    // A value scrambled under another machine key comes back exactly as stored, since this key
    // cannot unscramble it.
    const QString otherMachine = RememberedPassword::scramble("x", "machine-2");
    const struct {
        QByteArray line;
        QString expected;
    } cases[] = {
        {"", QStringLiteral("orchidvex")},                       // the default
        {"PTODBPassw=masterkey\n", QStringLiteral("masterkey")}, // an administrator's plain entry
        {"PTODBPassw=" + RememberedPassword::scramble("s3cret", key).toLatin1() + "\n", QStringLiteral("s3cret")},
        {"PTODBPassw=" + otherMachine.toLatin1() + "\n", otherMachine}, // not ours to unscramble
        {"PTODBPassw=\n", QString()},
    };
    // An empty PTODBPassw gives an empty password, while an absent key gives the default.
    for (const auto &c : cases) {
        write("[PTODB]\n" + c.line);
        EXPECT_EQ(read().ptoDBPassw, c.expected) << c.line.constData();
    }
}

// A documents folder or login the file cannot hold is refused at close and named; everything
// else is written, and nothing of the hostile text becomes a setting.
TEST_F(IniFixture, CloseRefusesWhatTheFileCannotHoldAndWritesTheRest)
{
    // The file starts with AutoMode=1 and a Server host, so any injected line that took effect
    // would change one of them.
    write("[Setup]\nUserName=ivanov\nDocumentsPath=/docs/before\nAutoMode=1\n[Server]\nHost=zotra.example\n");
    struct Case {
        const char *what;
        QString userName, documentsPath;
        QStringList refused;
    } cases[] = {
        {"folder", "ivanov", QStringLiteral("/home/u/x\nAutoMode=2"), {QStringLiteral("[Setup] DocumentsPath")}},
        {"folder with a section", "ivanov", QStringLiteral("/home/u/x\r\n[Server]\r\nHost=evil.example"), {QStringLiteral("[Setup] DocumentsPath")}},
        {"login", QStringLiteral("ivanov\nAutoMode=2"), QStringLiteral("/docs/after"), {QStringLiteral("[Setup] UserName")}},
    };
    for (const Case &c : cases) {
        IniFile ini(path);
        SessionAtClose session;
        session.remembered = true;
        session.userName = c.userName;
        session.password = "secret";
        session.documentsPath = c.documentsPath;
        session.saveStyles = true;
        session.evenStyle.background = 255;
        // Each case puts a line break into one value, and writeSettingsAtClose returns only that
        // section and key as refused.
        EXPECT_EQ(writeSettingsAtClose(ini, session, key), c.refused) << c.what;
        ASSERT_TRUE(ini.save()) << c.what;

        const AppSettings s = read();
        EXPECT_EQ(s.autoMode, 1) << c.what;
        EXPECT_EQ(s.serverAddress, QStringLiteral("zotra.example")) << c.what;
        // The styles are still written although another value was refused.
        EXPECT_EQ(s.evenStyle.background, 255) << c.what;
        if (c.userName.contains(QLatin1Char('\n'))) {
            // Not remembered at all: no password stays behind under the previous name.
            EXPECT_EQ(s.userName, QString()) << c.what;
            EXPECT_EQ(s.userPass, QString()) << c.what;
        } else {
            // A refused folder keeps the previous documents path, while the login is still
            // written.
            EXPECT_EQ(s.userName, QStringLiteral("ivanov")) << c.what;
            EXPECT_EQ(s.documentsPath, QStringLiteral("/docs/before")) << c.what;
        }
    }
}
