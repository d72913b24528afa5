/*
 * Starts the real client under X on a temporary settings file and checks its behaviour at
 * start-up. A second instance started without -d exits with 0, while one with -d runs beside the
 * first. A remembered account logs in with Enter after the server messages, and the settings
 * survive a close by SIGTERM. A wrong remembered password brings up the error window instead of
 * the main one. The Startup fixture gives each test its own settings path and the server
 * environment, and skips when there is no display.
 */
#include "E2eSupport.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString loginTitle = QStringLiteral("Vorlent - авторизация");
const QString mainTitle = QStringLiteral("Vorlent");

struct Startup : ::testing::Test {
    QTemporaryDir dir;
    // Built from dir, which is declared above it and so is constructed first; swapping the two
    // members would read an unbuilt dir.
    QString ini = dir.filePath(QStringLiteral("vorlent.INI"));
    ZotraEnv env = ZotraEnv::load();

    // Skips the test when no X display is available, and stops it when the server environment does
    // not load.
    void SetUp() override
    {
        if (!e2e::haveDisplay())
            GTEST_SKIP() << "needs an X display (./test provides one through xvfb-run)";
        ASSERT_TRUE(env.valid());
    }
};

} // namespace

TEST_F(Startup, SecondStartWithoutDExitsAndWithDRuns)
{
    ASSERT_TRUE(e2e::writeSettings(ini, env, QString(), QString()));
    e2e::Client first({QStringLiteral("-I"), ini});
    ASSERT_FALSE(e2e::waitForWindow(loginTitle, first.pid()).isEmpty());

    // A second client on the same file must exit with code 0 within 10 s and never show a login
    // window.
    e2e::Client second({QStringLiteral("-I"), ini});
    ASSERT_TRUE(second.waitForExit(10000)) << "a second instance must hand over and exit";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(e2e::windows(loginTitle, second.pid()).isEmpty());

    // With -d the extra instance shows its own login window, and the first one keeps running as
    // well.
    e2e::Client allowed({QStringLiteral("-d"), QStringLiteral("-I"), ini});
    EXPECT_FALSE(e2e::waitForWindow(loginTitle, allowed.pid()).isEmpty()) << "-d allows a second instance";
    EXPECT_TRUE(allowed.running());
    EXPECT_TRUE(first.running());
}

TEST_F(Startup, RememberedDemoAccountLogsInWithEnterAndTheSettingsAreWrittenAtClose)
{
    ASSERT_TRUE(e2e::writeSettings(ini, env, QStringLiteral("demo"), QStringLiteral("demo")));
    // A value the test sets itself, to check that writing the settings at close keeps it.
    ASSERT_TRUE(e2e::setSetting(ini, QStringLiteral("Setup"), QStringLiteral("DocumentsPath"), QStringLiteral("/kept")));
    // Message windows may be closed at once, so the test need not wait out their eight seconds.
    ASSERT_TRUE(e2e::setSetting(ini, QStringLiteral("Setup"), QStringLiteral("ShowMessageMode"), QStringLiteral("1")));
    e2e::Client client({QStringLiteral("-D"), QStringLiteral("-I"), ini});
    const QString login = e2e::waitForWindow(loginTitle, client.pid());
    ASSERT_FALSE(login.isEmpty());
    // The remembered account puts the focus on "Войти в систему": Enter presses it, which
    // shows the demo user's server messages before the main window.
    e2e::pressKey(login, QStringLiteral("Return"));
    const QString messages = e2e::waitForWindow(QStringLiteral("Просмотр сообщений"), client.pid());
    ASSERT_FALSE(messages.isEmpty()) << "a login by the button shows the server messages";
    // Checked while the messages are still open: the main window must not exist yet.
    EXPECT_TRUE(e2e::windows(mainTitle, client.pid()).isEmpty()) << "the messages come before the main window";
    e2e::pressKey(messages, QStringLiteral("Escape"));
    ASSERT_FALSE(e2e::waitForWindow(mainTitle, client.pid()).isEmpty()) << "the main window did not open";

    EXPECT_TRUE(client.stop()) << "the client must close itself on SIGTERM";
    const IniFile after(ini);
    EXPECT_EQ(after.readString("Setup", "UserName", ""), QStringLiteral("demo"));
    // The password is written back scrambled, so only the length of the stored text, 48
    // characters, is checked.
    EXPECT_EQ(after.readString("Setup", "UserPass", "").size(), 48);
    EXPECT_EQ(after.readString("Setup", "DocumentsPath", ""), QStringLiteral("/kept"));
}

TEST_F(Startup, WrongRememberedPasswordKeepsTheLoginDialogOpen)
{
    // The remembered account has a password the server refuses, so Enter must lead to the error
    // window and no main window.
    ASSERT_TRUE(e2e::writeSettings(ini, env, QStringLiteral("demo"), QStringLiteral("not-demo")));
    e2e::Client client({QStringLiteral("-D"), QStringLiteral("-I"), ini});
    const QString login = e2e::waitForWindow(loginTitle, client.pid());
    ASSERT_FALSE(login.isEmpty());
    e2e::pressKey(login, QStringLiteral("Return"));
    EXPECT_FALSE(e2e::waitForWindow(QStringLiteral("Ошибка авторизации"), client.pid()).isEmpty());
    EXPECT_TRUE(e2e::windows(mainTitle, client.pid()).isEmpty());
}
