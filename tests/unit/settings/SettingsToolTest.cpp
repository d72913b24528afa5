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
    ASSERT_EQ(runTool({ini, "remember", "demo"}, "Пароль 1\n"), 0);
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
    EXPECT_EQ(QFileInfo(ini).permissions() & groupAndOthers, QFileDevice::Permissions());
}

TEST(SettingsTool, PasswordOnTheCommandLineOrNoneAtAllIsRefused)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("v.INI"));
    EXPECT_EQ(runTool({ini, "remember", "demo", "secret"}, {}), 2);
    EXPECT_EQ(runTool({ini, "server", "h", "3306", "zotra", "client", "secret"}, {}), 2);
    EXPECT_EQ(runTool({ini, "remember", "demo"}, {}), 2);
    EXPECT_FALSE(QFile::exists(ini));
}

} // namespace
