#pragma once
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdio>

// What the agent says: events as JSON lines on standard output (one object a line, flushed at
// once, so that a reader sees each as it happens), plain lines beside them, and refusals and
// failures on standard error.
class AgentOutput
{
public:
    explicit AgentOutput(std::FILE *out = stdout, std::FILE *err = stderr) : m_out(out), m_err(err) {}

    // {"event": name, ...fields}
    void event(const QString &name, QJsonObject fields = {});
    void line(const QString &text);
    void error(const QString &text);

    // The error lines said since the last take (the outcome of one sending).
    QStringList takeErrors();

private:
    std::FILE *m_out;
    std::FILE *m_err;
    QStringList m_errors;
};
