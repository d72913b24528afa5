#pragma once
// A program of the build run as a child process with its outputs apart, its JSON lines read
// as they come (vorlent-agent and the tools beside it).
#include "E2eSupport.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <functional>
#include <optional>

struct Outcome {
    int exitCode = -1;
    QString out, err;
};

// The agent (or another program of the build) as a child process with its outputs apart.
class AgentProcess
{
public:
    AgentProcess(const QProcessEnvironment &env, const QString &program, const QStringList &args)
    {
        m_process.setProcessEnvironment(env);
        m_process.start(e2e::binary(program), args);
        m_process.waitForStarted();
    }
    ~AgentProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    qint64 pid() const { return m_process.processId(); }
    QProcess &process() { return m_process; }

    // The first JSON line that matches, among those read so far or coming within the time;
    // every line read stays in events.
    std::optional<QJsonObject> waitForEvent(const std::function<bool(const QJsonObject &)> &matches,
                                            int timeoutMs = 60000)
    {
        for (const QJsonObject &event : events)
            if (matches(event))
                return event;
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            while (m_process.canReadLine()) {
                const QJsonObject event = QJsonDocument::fromJson(m_process.readLine().trimmed()).object();
                events << event;
                if (matches(event))
                    return event;
            }
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return std::nullopt;
            m_process.waitForReadyRead(200);
        }
    }

    Outcome finish(int timeoutMs = 60000)
    {
        Outcome o;
        if (!m_process.waitForFinished(timeoutMs))
            return o;
        o.exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
        o.out = QString::fromUtf8(m_process.readAllStandardOutput());
        o.err = QString::fromUtf8(m_process.readAllStandardError());
        return o;
    }

    QList<QJsonObject> events;

private:
    QProcess m_process;
};
