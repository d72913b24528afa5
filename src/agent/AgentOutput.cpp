/*
 * Writes each event, plain line or error as one line, flushed at once. Errors go to the error
 * stream and are also kept until takeErrors returns and empties them.
 */
#include "AgentOutput.h"

#include <QJsonDocument>

namespace {

void write(std::FILE *file, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
    std::fputc('\n', file);
    std::fflush(file);
}

} // namespace

void AgentOutput::event(const QString &name, QJsonObject fields)
{
    fields.insert(QStringLiteral("event"), name);
    write(m_out, QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

void AgentOutput::line(const QString &text)
{
    write(m_out, text.toUtf8());
}

void AgentOutput::error(const QString &text)
{
    m_errors << text;
    write(m_err, text.toUtf8());
}

QStringList AgentOutput::takeErrors()
{
    return std::exchange(m_errors, {});
}
