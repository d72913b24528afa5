#pragma once
// Running the real vorlent binary on the test run's X server and driving it with xdotool.
#include "ZotraEnv.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QStringList>
#include <functional>

namespace e2e {

// The folder the programs run from: the build tree's bin, or an installed prefix's bin.
inline QString &programDir()
{
    static QString dir = QStringLiteral(VORLENT_BINARY_DIR "/bin");
    return dir;
}

inline QString binary(const QString &name)
{
    return programDir() + QLatin1Char('/') + name;
}

inline bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

// The process environment for the client: the X display, not the offscreen platform of in-process tests.
inline QProcessEnvironment clientEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // No desktop keyring: the client keeps the remembered password in the settings file.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}

inline int run(const QString &program, const QStringList &args, QString *out = nullptr, int timeoutMs = 30000,
               const QByteArray &input = {})
{
    QProcess p;
    p.setProcessEnvironment(clientEnvironment());
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A built program run with its soft tokens in the folder `tokens` and the reference signing
// library beside it; its standard output and error go to output. -1 when it did not end normally.
inline int runWithTokens(const QString &program, const QStringList &args, const QString &tokens,
                         QString *output = nullptr, int timeoutMs = 120000)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORLENT_TOKENS"), tokens);
    env.remove(QStringLiteral("VORLENT_CRYPTOXML_PATH"));
    p.setProcessEnvironment(env);
    p.start(binary(program), args);
    p.waitForFinished(timeoutMs);
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

inline bool setSetting(const QString &ini, const QString &section, const QString &key, const QString &value)
{
    return run(binary(QStringLiteral("vorlent-settings")), {ini, QStringLiteral("set"), section, key, value}) == 0;
}

// A settings file that points at the run's private server, with a remembered account.
inline bool writeSettings(const QString &ini, const ZotraEnv &env, const QString &login, const QString &password)
{
    const QString tool = binary(QStringLiteral("vorlent-settings"));
    // Passwords on standard input, as the tool takes them.
    return run(tool, {ini, QStringLiteral("server"), env.host, QString::number(env.port), env.database, env.account},
               nullptr, 30000, env.accountPassword.toUtf8() + '\n')
               == 0
           && setSetting(ini, QStringLiteral("Server"), QStringLiteral("RequireTLS"), QStringLiteral("1"))
           && setSetting(ini, QStringLiteral("Server"), QStringLiteral("CAFile"), env.caFile)
           && (login.isEmpty()
               || run(tool, {ini, QStringLiteral("remember"), login}, nullptr, 30000, password.toUtf8() + '\n') == 0);
}

// Ids of visible windows whose name matches the regular expression exactly, for process pid (0: any).
inline QStringList windows(const QString &nameRegex, qint64 pid = 0)
{
    QString out;
    // --all: every criterion must hold (xdotool matches any one by default).
    QStringList args {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible")};
    if (pid > 0)
        args << QStringLiteral("--pid") << QString::number(pid);
    args << QStringLiteral("--name") << QStringLiteral("^") + nameRegex + QStringLiteral("$");
    run(QStringLiteral("xdotool"), args, &out, 5000);
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline QString waitForWindow(const QString &nameRegex, qint64 pid = 0, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QStringList ids = windows(nameRegex, pid);
        if (!ids.isEmpty())
            return ids.first();
        QThread::msleep(200);
    }
    return {};
}

// Polls done every 200 ms until it holds or the time is up; its last answer.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (done())
            return true;
        QThread::msleep(200);
    }
    return done();
}

// Focuses the window (no window manager runs under Xvfb, so it is focused directly) and
// types the key as real input, which every widget takes as typed.
inline void pressKey(const QString &windowId, const QString &key)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}, nullptr, 5000);
    QThread::msleep(300); // let the toolkit see the focus change before the key arrives
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), key}, nullptr, 5000);
}

// The client as a child process, terminated (normally, with SIGTERM) when the test ends.
class Client
{
public:
    explicit Client(const QStringList &args)
    {
        m_process.setProcessEnvironment(clientEnvironment());
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(binary(QStringLiteral("vorlent")), args);
        m_process.waitForStarted();
        m_pid = m_process.processId();
    }
    ~Client() { stop(); }

    qint64 pid() const { return m_pid; }
    bool running() const { return m_process.state() == QProcess::Running; }
    bool waitForExit(int timeoutMs) { return m_process.waitForFinished(timeoutMs); }
    int exitCode() const { return m_process.exitCode(); }

    // SIGTERM closes the window the normal way; true when it ended by itself.
    bool stop(int timeoutMs = 15000)
    {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        m_process.terminate();
        if (m_process.waitForFinished(timeoutMs))
            return true;
        m_process.kill();
        m_process.waitForFinished();
        return false;
    }

private:
    QProcess m_process;
    qint64 m_pid = 0;
};

} // namespace e2e
