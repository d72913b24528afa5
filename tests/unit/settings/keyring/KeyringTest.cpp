// The remembered password in a real Secret Service, on a private session bus of this test,
// and the fall-back to the settings file once the service is gone.
#include "settings/AppSettings.h"
#include "settings/Keyring.h"
#include "platform/IniFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Machine key passed to every settings call here; reading back needs the same key that was used
// for writing.
const QByteArray machine = "machine-1";

// A bus without service activation, so that nothing but what the test starts answers on it.
const QByteArray busConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Starts a private dbus-daemon for each test and points DBUS_SESSION_BUS_ADDRESS at it, so
// DesktopKeyring and the keyring daemon meet only there. Tests call startKeyring themselves, and
// TearDown kills whatever is still running.
class SecretServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString busDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        keyringDaemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        // Skips rather than fails when the tools are absent, because the test needs the real
        // daemons.
        if (busDaemon.isEmpty() || keyringDaemon.isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("dbus-send")).isEmpty())
            GTEST_SKIP() << "dbus-daemon, dbus-send or gnome-keyring-daemon missing (scripts/install-deps installs them)";
        ASSERT_TRUE(home.isValid());
        QFile config(home.filePath(QStringLiteral("bus.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(busConfig);
        config.close();
        // --nofork keeps the daemon as this QProcess's own child, so TearDown can kill it.
        // --print-address=1 writes the bus address to standard output, where it is read below.
        bus.start(busDaemon, {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                              QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForStarted());
        // Waits up to 10 seconds for the address line. An empty address fails the test before the
        // environment is changed.
        QDeadlineTimer deadline(10000);
        while (!bus.canReadLine() && !deadline.hasExpired())
            bus.waitForReadyRead(200);
        address = QString::fromUtf8(bus.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        // Set in this process's environment, so the DesktopKeyring objects created by the tests
        // connect to the private bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }

    void TearDown() override
    {
        // The keyring is killed before the bus. A process that was never started, or already
        // killed by the test, is NotRunning and skipped.
        for (QProcess *p : {&keyring, &bus}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
        }
        // Unsets the variable rather than restoring an earlier value, so later code in this
        // process sees no session bus.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // Asks the bus daemon whether any connection owns org.freedesktop.secrets, and reads the
    // answer from dbus-send's printed reply.
    bool serviceUp()
    {
        QProcess ask;
        ask.start(QStringLiteral("dbus-send"),
                  {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                   QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                   QStringLiteral("string:org.freedesktop.secrets")});
        ask.waitForFinished();
        return ask.readAllStandardOutput().contains("boolean true");
    }

    void startKeyring()
    {
        // HOME and the XDG directories point into the temporary directory, so the daemon creates
        // its keyring files there.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        keyring.setProcessEnvironment(env);
        keyring.start(keyringDaemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                      QStringLiteral("--components=secrets")});
        ASSERT_TRUE(keyring.waitForStarted());
        // The daemon reads the keyring's password up to the end of its input.
        keyring.write("keyring-password");
        keyring.waitForBytesWritten();
        keyring.closeWriteChannel();
        // Polls every 200 ms for up to 15 seconds. The final check fails the test if the service
        // never appeared on the bus.
        QDeadlineTimer deadline(15000);
        while (!serviceUp() && !deadline.hasExpired())
            QThread::msleep(200);
        ASSERT_TRUE(serviceUp());
    }

    QTemporaryDir home;
    QString keyringDaemon;
    QString address;
    QProcess bus;
    QProcess keyring;
};

// Goes through three states in order with one DesktopKeyring object. First the keyring runs and
// holds the password, then the entry is removed when forgotten, and after the daemon is killed the
// file fallback is used.
TEST_F(SecretServiceTest, RememberedPasswordLivesInTheKeyringWhileOneRuns)
{
    startKeyring();
    const QString path = home.filePath(QStringLiteral("vorlent.INI"));
    DesktopKeyring desktop;
    SessionAtClose session;
    session.remembered = true;
    session.userName = QStringLiteral("demo");
    session.password = QStringLiteral("Пароль-1");

    IniFile ini(path);
    writeSettingsAtClose(ini, session, machine, &desktop);
    ASSERT_TRUE(ini.save());
    AppSettings settings;
    settings.read(IniFile(path), machine);
    // While a working keyring holds the password, the file has none.
    EXPECT_EQ(settings.userPass, QString());
    EXPECT_EQ(desktop.read(keyringKey(path, QStringLiteral("demo"))), QStringLiteral("Пароль-1"));
    EXPECT_EQ(rememberedPassword(settings, path, machine, &desktop), QStringLiteral("Пароль-1"));

    // Not remembered any more: the entry goes.
    session.remembered = false;
    IniFile again(path);
    writeSettingsAtClose(again, session, machine, &desktop);
    ASSERT_TRUE(again.save());
    EXPECT_EQ(desktop.read(keyringKey(path, QStringLiteral("demo"))), std::nullopt);

    // The service goes away: the password is kept in the settings file instead.
    keyring.kill();
    keyring.waitForFinished();
    // Remembering again after the kill: the keyring write fails, so the 48-digit scrambled form
    // goes into the file.
    session.remembered = true;
    IniFile fallback(path);
    writeSettingsAtClose(fallback, session, machine, &desktop);
    ASSERT_TRUE(fallback.save());
    // Reads into the same settings object. rememberedPassword then finds the file's form and
    // unscrambles it without the keyring.
    settings.read(IniFile(path), machine);
    EXPECT_EQ(settings.userPass.size(), 48);
    EXPECT_EQ(rememberedPassword(settings, path, machine, &desktop), QStringLiteral("Пароль-1"));
}

} // namespace
