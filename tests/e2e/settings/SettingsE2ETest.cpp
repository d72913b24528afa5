/*
 * Drives the real client through a password change on its settings tab, then checks that the
 * server, the settings file and a fresh start all follow the new password. The test writes a
 * settings file that remembers an account created on the test server and logs in by pressing
 * Enter. It types the old and new passwords as real key presses and confirms the box that follows.
 * Sessions of the test's own then show which password the server takes. After the client stops,
 * the scrambled UserPass entry is read back and a second client on the same file must log in.
 */
#include "E2eSupport.h"
#include "platform/IniFile.h"
#include "platform/MachineKey.h"
#include "server/Session.h"
#include "settings/RememberedPassword.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString loginTitle = QStringLiteral("Vorlent - авторизация");
// The confirmation box bears this caption too, so the count of windows with it tells when the box
// has appeared.
const QString mainTitle = QStringLiteral("Vorlent");

// Types text as real key presses into the focused widget of the window.
void typeText(const QString &windowId, const QString &text)
{
    // The --sync focus waits until the window really holds the focus, so no key goes elsewhere;
    // xdotool then types one key every 50 ms.
    e2e::run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}, nullptr, 5000);
    e2e::run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text},
             nullptr, 10000);
}

// A session apart from the client: readSetup must succeed first, and only an authorize result of 1
// counts as the server taking the pair.
bool serverTakes(const QString &login, const QString &password)
{
    Session session;
    session.connection.settings = ZotraTestServer::clientSettings();
    return session.readSetup() && session.authorize(login, password, QStringLiteral("E2E")) == 1;
}

// Logs in with the remembered account and waits for the main window.
QString logIn(e2e::Client &client)
{
    // An empty id means the window did not come within waitForWindow's time; callers treat an
    // empty result as a failed login.
    const QString login = e2e::waitForWindow(loginTitle, client.pid());
    if (login.isEmpty())
        return {};
    e2e::pressKey(login, QStringLiteral("Return"));
    return e2e::waitForWindow(mainTitle, client.pid());
}

} // namespace

TEST(SettingsE2E, ChangedPasswordIsRememberedAndTheNextStartLogsInWithIt)
{
    if (!e2e::haveDisplay())
        GTEST_SKIP() << "needs an X display (./test provides one through xvfb-run)";
    const ZotraEnv env = ZotraEnv::load();
    ASSERT_TRUE(env.valid());
    ZotraConnection admin;
    ZotraTestServer::connectAdmin(admin);
    const QString account = QStringLiteral("e2e_password");
    const QString oldPassword = QStringLiteral("secret1");
    const QString newPassword = QStringLiteral("changed42");
    ZotraTestServer::createCustomer(admin, account, oldPassword, 2);

    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("vorlent.INI"));
    ASSERT_TRUE(e2e::writeSettings(ini, env, account, oldPassword));
    ASSERT_TRUE(e2e::setSetting(ini, QStringLiteral("Setup"), QStringLiteral("ShowMessageMode"), QStringLiteral("2")));
    {
        // The braces end this client before the settings file is read below.
        e2e::Client client({QStringLiteral("-D"), QStringLiteral("-I"), ini});
        const QString main = logIn(client);
        ASSERT_FALSE(main.isEmpty()) << "the first login did not reach the main window";
        // From the document list backwards to the last tab, "Настройки": the focus goes to
        // its first field, the current password; Tab leads through the other two to the button.
        e2e::pressKey(main, QStringLiteral("ctrl+shift+Tab"));
        typeText(main, oldPassword);
        e2e::pressKey(main, QStringLiteral("Tab"));
        typeText(main, newPassword);
        e2e::pressKey(main, QStringLiteral("Tab"));
        typeText(main, newPassword);
        e2e::pressKey(main, QStringLiteral("Tab"));
        // After three Tabs the focus sits on the button, and space presses it.
        e2e::pressKey(main, QStringLiteral("space"));
        // The confirmation box bears the caption "Vorlent" as the main window does.
        QDeadlineTimer deadline(15000);
        // Polls every 200 ms for up to 15 s until a second window with the main caption exists.
        while (e2e::windows(mainTitle, client.pid()).size() < 2 && !deadline.hasExpired())
            QThread::msleep(200);
        const QStringList windows = e2e::windows(mainTitle, client.pid());
        ASSERT_EQ(windows.size(), 2) << "no confirmation of the password change";
        // Checked while the box is still open: the server must already take the new password and
        // refuse the old one.
        EXPECT_TRUE(serverTakes(account, newPassword));
        EXPECT_FALSE(serverTakes(account, oldPassword));
        // The list's order is not relied on: whichever id is not the main window is the box, and
        // Return closes it.
        e2e::pressKey(windows.last() == main ? windows.first() : windows.last(), QStringLiteral("Return"));
        EXPECT_TRUE(client.stop()) << "the client must close itself on SIGTERM";
    }
    const IniFile after(ini);
    // UserPass is stored scrambled with the machine key, so it is compared after unscrambling.
    EXPECT_EQ(RememberedPassword::unscramble(after.readString("Setup", "UserPass", ""), machineKey()), newPassword)
        << "the new password is remembered at close";

    // Nothing is typed this time, so only the remembered new password can get this client past the
    // login window.
    e2e::Client again({QStringLiteral("-D"), QStringLiteral("-I"), ini});
    EXPECT_FALSE(logIn(again).isEmpty()) << "the remembered new password logs in";
}
