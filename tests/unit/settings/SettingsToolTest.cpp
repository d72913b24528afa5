// vorlent-settings run as the built program: passwords come on standard input, never as arguments.
#include "settings/AppSettings.h"
#include "settings/RememberedPassword.h"
#include "platform/IniFile.h"
#include "platform/MachineKey.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads a whole file so its bytes can be compared before and after a run. A file that cannot be
// opened reads as the marker text (unreadable) instead.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Runs the built vorlent-settings with the arguments and writes input to its standard input.
// Closing the channel lets the tool see the end of input. It then waits up to 60 seconds; a
// crashed or killed tool gives -1, otherwise its exit code.
int runTool(const QStringList &arguments, const QByteArray &input)
{
    QProcess tool;
    tool.start(QStringLiteral(VORLENT_BINARY_DIR "/bin/vorlent-settings"), arguments);
    tool.write(input);
    tool.closeWriteChannel();
    tool.waitForFinished(60000);
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

TEST(SettingsTool, PasswordsComeOnStandardInput)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("v.INI"));
    // The remember command takes only the user name as an argument and reads the password from
    // standard input up to the line end, keeping the inner space of Пароль 1.
    ASSERT_EQ(runTool({ini, "remember", "demo"}, "Пароль 1\n"), 0);
    // The account password also arrives on standard input, and its CRLF ending must not end up in
    // the stored value.
    ASSERT_EQ(runTool({ini, "server", "10.0.0.7", "3307", "zotra", "client"}, "account-pw\r\n"), 0);
    AppSettings s;
    s.read(IniFile(ini), machineKey());
    EXPECT_EQ(s.userName, QStringLiteral("demo"));
    EXPECT_EQ(RememberedPassword::unscramble(s.userPass, machineKey()), QStringLiteral("Пароль 1"));
    EXPECT_EQ(s.serverAddress, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(s.serverPort, 3307);
    EXPECT_EQ(s.accountPassword, QStringLiteral("account-pw"));
    const QFileDevice::Permissions groupAndOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // After storing passwords, the tool leaves no group or other permission bits on the file.
    EXPECT_EQ(QFileInfo(ini).permissions() & groupAndOthers, QFileDevice::Permissions());
}

TEST(SettingsTool, PasswordOnTheCommandLineOrNoneAtAllIsRefused)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("v.INI"));
    // Exit code 2 comes for a password given as an extra argument and also for empty standard
    // input. None of these calls may create the file.
    EXPECT_EQ(runTool({ini, "remember", "demo", "secret"}, {}), 2);
    EXPECT_EQ(runTool({ini, "server", "h", "3306", "zotra", "client", "secret"}, {}), 2);
    EXPECT_EQ(runTool({ini, "remember", "demo"}, {}), 2);
    EXPECT_FALSE(QFile::exists(ini));
}

// Every command refuses a section, key or value with a line break or NUL (exit 2) and leaves
// the file as it was; an existing file it cannot read is never replaced (exit 1).
TEST(SettingsTool, TextTheFileCannotHoldIsRefusedAndTheFileKept)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("v.INI"));
    // A valid set creates the file, so each refused command below can be checked against its exact
    // bytes.
    ASSERT_EQ(runTool({ini, "set", "Setup", "AutoMode", "1"}, {}), 0);
    const QByteArray before = readAll(ini);
    struct Case {
        const char *what;
        QStringList arguments;
        QByteArray input;
    } cases[] = {
        {"set value", {ini, "set", "Setup", "DocumentsPath", "x\nAutoMode=2"}, {}},
        {"set value with a section", {ini, "set", "Setup", "DocumentsPath", "x\r\n[Server]\r\nHost=evil.example"}, {}},
        {"set key", {ini, "set", "Setup", "K\nAutoMode", "2"}, {}},
        {"set section", {ini, "set", "Setup]\n[Server", "Host", "evil.example"}, {}},
        {"remember", {ini, "remember", "demo\nAutoMode=2"}, "pw\n"},
        {"server", {ini, "server", "h\n[Setup]\nAutoMode=2", "3306", "zotra", "client"}, "pw\n"},
        {"ptodb", {ini, "ptodb", "/data/pto.fdb\nAutoMode=2", "SYSDBA"}, "pw\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(runTool(c.arguments, c.input), 2) << c.what;
        EXPECT_EQ(readAll(ini), before) << c.what;
    }

    const QString utf16 = dir.filePath(QStringLiteral("utf16.INI"));
    // Bytes the tool cannot read as its settings text. fromRawData with length 16 keeps the
    // embedded NUL bytes, which a C string would cut off.
    const QByteArray unreadable = QByteArray::fromRawData("\xFF\xFE[\0S\0e\0t\0u\0p\0]\0", 16);
    {
        QFile f(utf16);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(unreadable);
    }
    EXPECT_EQ(runTool({utf16, "set", "Setup", "AutoMode", "2"}, {}), 1);
    EXPECT_EQ(readAll(utf16), unreadable);
}

} // namespace
