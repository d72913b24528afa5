/*
 * Drives MainWindow start-up against the test server described by ZotraEnv and answers its login
 * dialog automatically. Each test writes a fresh settings file into a temporary directory and
 * builds a MainWindow over it, with RecordingPrompts collecting every message box. startAs queues
 * a zero-delay callback before calling startUp. The callback acts on whatever login form is open
 * when the event loop next turns, and does nothing if none is open. Tests then check status-bar
 * panes, tab states, or the settings file after close.
 */
#include "gui/login/LoginDialog.h"
#include "gui/main/MainWindow.h"
#include "RecordingPrompts.h"
#include "settings/RememberedPassword.h"
#include "ZotraEnv.h"
#include "ZotraTestServer.h"
#include "platform/IniFile.h"
#include "platform/MachineKey.h"
#include "platform/Version.h"
#include "server/Session.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the start-up sequence and answers the login dialog with the given account.
struct MainWindowSession : ::testing::Test {
    RecordingPrompts prompts;
    QTemporaryDir dir;
    // Declared after dir so the temporary directory is constructed before filePath is called on
    // it; swapping the two members would take a path from an unconstructed object.
    QString iniPath = dir.filePath(QStringLiteral("vorlent.INI"));
    ZotraEnv env = ZotraEnv::load();

    // Fails the test before its body runs when the environment file gives no usable server.
    void SetUp() override { ASSERT_TRUE(env.valid()); }

    void writeIni(const QString &setupLines = QString())
    {
        IniFile ini(iniPath);
        writeServerSettings(ini, {env.host, env.port, env.database, env.account, env.accountPassword}, machineKey());
        ini.writeString("Server", "CAFile", env.caFile);
        ini.writeString("Setup", "Logging", "0");
        // Each non-empty line is split at its first '=': "DocumentsPath=/docs/before" becomes key
        // DocumentsPath with value /docs/before, and any later '=' stays in the value.
        for (const QString &line : setupLines.split('\n', Qt::SkipEmptyParts))
            ini.writeString("Setup", line.section('=', 0, 0), line.section('=', 1));
        // A fatal assertion here only returns from writeIni; the failure is recorded but the
        // calling test goes on.
        ASSERT_TRUE(ini.save());
    }

    static QString paneText(const MainWindow &form, const char *name)
    {
        const auto *pane = form.findChild<QLabel *>(QString::fromLatin1(name));
        // A missing label yields "no pane", so the mismatch appears in the EXPECT_EQ output
        // instead of a null dereference.
        return pane ? pane->text() : QStringLiteral("no pane");
    }

    // The index of the tab page with the given object name in the window's tabs.
    static std::pair<QTabWidget *, int> tab(const MainWindow &form, const char *name)
    {
        auto *tabs = form.findChild<QTabWidget *>(QStringLiteral("tabs"));
        // indexOf gives -1 when the named page is not found or is not in the tabs, and a missing
        // tab widget also yields -1.
        return {tabs, tabs ? tabs->indexOf(form.findChild<QWidget *>(QString::fromLatin1(name))) : -1};
    }
    static bool tabVisible(const MainWindow &form, const char *name)
    {
        const auto [tabs, index] = tab(form, name);
        // The index check also covers a null tabs pointer, because tab returns -1 in that case.
        return index >= 0 && tabs->isTabVisible(index);
    }
    static bool tabEnabled(const MainWindow &form, const char *name)
    {
        const auto [tabs, index] = tab(form, name);
        return index >= 0 && tabs->isTabEnabled(index);
    }

    // name empty: the dialog is cancelled. Returns whether start-up completed.
    bool startAs(MainWindow &form, const QString &name, const QString &pass, bool remember,
                 QString *prefilledName = nullptr)
    {
        // Captures by reference, so it relies on startUp turning the event loop while this frame
        // is still alive.
        QTimer::singleShot(0, [&] {
            LoginDialog *login = form.loginForm();
            if (!login)
                return;
            // Read before anything is typed, so it shows the name the dialog loaded from the
            // settings file.
            if (prefilledName)
                *prefilledName = login->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->text();
            // An empty name cancels the login, and the tests expect startUp to return false
            // afterwards.
            if (name.isEmpty()) {
                login->reject();
                return;
            }
            login->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(name);
            login->findChild<QLineEdit *>(QStringLiteral("passwordEdit"))->setText(pass);
            // The remember flag is passed through this check box, which decides whether the user
            // is written to the file at close.
            login->findChild<QCheckBox *>(QStringLiteral("saveSettingsCheck"))->setChecked(remember);
            login->authorize();
        });
        return form.startUp();
    }
};

} // namespace

TEST_F(MainWindowSession, DemoLoginFillsTheStatusBarAndTabs)
{
    writeIni();
    MainWindow form(iniPath, prompts);
    ASSERT_TRUE(startAs(form, "demo", "demo", false));
    EXPECT_EQ(paneText(form, "userPane"), QStringLiteral("Пользователь: demo"));
    EXPECT_EQ(paneText(form, "versionPane"), QStringLiteral("Версия: %1 (STBCrypt)").arg(vorlentVersion));
    EXPECT_FALSE(tabVisible(form, "vehicleSearchTab"));
    EXPECT_TRUE(tabEnabled(form, "settingsTab"));
    // On failure, prints every recorded prompt text joined by '|'.
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join('|').toStdString();
}

TEST_F(MainWindowSession, OperatorSeesTheThirdTabAndKioskLosesSettingsAndRemembering)
{
    writeIni();
    {
        // Each window is scoped so that it is destroyed before the next one opens the same file.
        MainWindow form(iniPath, prompts);
        ASSERT_TRUE(startAs(form, "operator", "operator", false));
        EXPECT_TRUE(tabVisible(form, "vehicleSearchTab"));
    }
    {
        MainWindow form(iniPath, prompts);
        ASSERT_TRUE(startAs(form, "kiosk", "kiosk", true));
        EXPECT_FALSE(tabEnabled(form, "settingsTab"));
        // The kiosk login asked to be remembered, but its session turns saving off.
        EXPECT_FALSE(form.session().user.uSaveSettings);
        form.close();
    }
    // Not remembered (restriction bit 2) and a restricted workstation (bit 4) next time.
    const IniFile ini(iniPath);
    EXPECT_EQ(ini.readString("Setup", "UserName", "x"), QString());
    EXPECT_EQ(ini.readString("Setup", "User", ""), QStringLiteral("$04"));
    MainWindow next(iniPath, prompts);
    // The sentinel shows that the callback really ran: an empty result means the dialog opened
    // with no name filled in.
    QString prefilled = QStringLiteral("unset");
    EXPECT_FALSE(startAs(next, QString(), QString(), false, &prefilled));
    EXPECT_EQ(prefilled, QString());
}

TEST_F(MainWindowSession, RememberedUserIsWrittenAtCloseAndPrefilledAtTheNextStart)
{
    // The seeded path lets the test confirm that close overwrites it with the path set during the
    // session.
    writeIni("DocumentsPath=/docs/before");
    {
        MainWindow form(iniPath, prompts);
        ASSERT_TRUE(startAs(form, "demo", "demo", true));
        form.setDocumentsPath(QStringLiteral("/docs/after"));
        form.close();
    }
    const IniFile ini(iniPath);
    EXPECT_EQ(ini.readString("Setup", "UserName", ""), QStringLiteral("demo"));
    // Only the stored length is checked, not the value.
    EXPECT_EQ(ini.readString("Setup", "UserPass", "").size(), 48);
    EXPECT_EQ(ini.readString("Setup", "DocumentsPath", ""), QStringLiteral("/docs/after"));
    EXPECT_FALSE(ini.valueExists("Styles", "BackgroundEven"));

    MainWindow next(iniPath, prompts);
    QString prefilled;
    ASSERT_TRUE(startAs(next, "demo", "demo", true, &prefilled));
    EXPECT_EQ(prefilled, QStringLiteral("demo"));
}

TEST_F(MainWindowSession, CancelledLoginLeavesTheSettingsFileUntouched)
{
    writeIni("UserName=someone");
    QFile before(iniPath);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // Snapshot of the raw bytes, so the comparison below catches any rewrite, including one that
    // only reformats.
    const QByteArray content = before.readAll();
    {
        MainWindow form(iniPath, prompts);
        EXPECT_FALSE(startAs(form, QString(), QString(), false));
        form.close();
    }
    QFile after(iniPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), content);
}

// A settings file that exists but cannot be read (here UTF-16, as a Windows editor may save it)
// is said so at start and left as it was at close, even after a remembered login.
TEST_F(MainWindowSession, UnreadableSettingsFileIsReportedAndNeverWritten)
{
    // The length is passed explicitly because the data contains NUL bytes that would otherwise cut
    // it short.
    const QByteArray utf16 = QByteArray::fromRawData("\xFF\xFE[\0S\0e\0t\0u\0p\0]\0\r\0\n\0", 20);
    {
        QFile f(iniPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(utf16);
    }
    {
        MainWindow form(iniPath, prompts);
        // The file names no server: the run's server is set on the session before the login.
        QTimer::singleShot(0, [&] {
            if (form.loginForm())
                form.session().connection.settings = ZotraTestServer::clientSettings();
        });
        ASSERT_TRUE(startAs(form, "demo", "demo", true)) << prompts.texts().join('|').toStdString();
        ASSERT_FALSE(prompts.boxes.isEmpty());
        EXPECT_TRUE(prompts.boxes[0].text.startsWith(QStringLiteral("Не удается прочитать файл настроек ") + iniPath))
            << prompts.boxes[0].text.toStdString();
        EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Warning);
        form.setDocumentsPath(QStringLiteral("/docs/after"));
        form.close();
    }
    QFile after(iniPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The bytes are unchanged even though the login was remembered and the documents path was
    // changed.
    EXPECT_EQ(after.readAll(), utf16);
}

// A documents folder the file cannot hold is refused at close with a message naming it; the
// rest is saved and nothing of the folder's name becomes a setting.
TEST_F(MainWindowSession, DocumentsFolderTheFileCannotHoldIsReportedAtClose)
{
    writeIni("AutoMode=1");
    {
        MainWindow form(iniPath, prompts);
        ASSERT_TRUE(startAs(form, "demo", "demo", true));
        // Written raw, the newline would create a second line, AutoMode=2; the AutoMode check
        // below catches that.
        form.setDocumentsPath(QStringLiteral("/home/u/x\nAutoMode=2"));
        form.close();
    }
    // Exactly one box: the refusal of the folder, with no other warning.
    ASSERT_EQ(prompts.boxes.size(), 1) << prompts.texts().join('|').toStdString();
    EXPECT_TRUE(prompts.boxes[0].text.contains(QStringLiteral("[Setup] DocumentsPath"))) << prompts.boxes[0].text.toStdString();
    const IniFile ini(iniPath);
    EXPECT_EQ(ini.readInteger("Setup", "AutoMode", 0), 1);
    EXPECT_EQ(ini.readString("Setup", "UserName", ""), QStringLiteral("demo"));
}
