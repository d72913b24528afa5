/*
 * Answers the core's questions and message boxes at once, by fixed rule, for the agent, and writes
 * each one as an event on the output. A question is recognised only by comparing its text with the
 * core's own question strings. The answer to the correction question depends on the flag set
 * through setCorrectionAllowed before the send. Error messages and a refused correction also go to
 * the output's error list.
 */
#include "AgentPrompts.h"

#include "AgentOutput.h"
#include "document/Document.h"
#include "submission/SendingChoice.h"
#include "submission/SendingWorkflow.h"

namespace {

struct Answer {
    bool yes;
    QString reason;
};

} // namespace

void AgentPrompts::message(const QString &caption, const QString &text, Icon icon)
{
    // Only error messages enter the error list, which AgentRefresh::sendDocumentFile drains and
    // joins into a refusal text; every message is still written as an event.
    if (icon == Icon::Error)
        m_output.error(text);
    m_output.event(QStringLiteral("message"), {{QStringLiteral("caption"), caption}, {QStringLiteral("text"), text}});
}

bool AgentPrompts::question(const QString &caption, const QString &text)
{
    // The questions are told apart by the texts the core asks them with, never by copies.
    const QString &correctionQuestion = SendingWorkflow::correctionQuestion;
    Answer answer {false, QStringLiteral("vorlent-agent answers no to any other question")};
    if (text == Document::signQuestion)
        answer = {true, QStringLiteral("documents are always signed")};
    else if (text == SendingChoice::officeQuestion)
        answer = {true, QStringLiteral("the office is the one given with --office or the only one offered")};
    else if (text == correctionQuestion)
        answer = m_correctionAllowed ? Answer {true, QStringLiteral("--correct was given")}
                                     : Answer {false, QStringLiteral("corrections need send --correct")};
    m_output.event(QStringLiteral("answer"), {{QStringLiteral("caption"), caption},
                                              {QStringLiteral("question"), text},
                                              {QStringLiteral("answer"), QLatin1String(answer.yes ? "yes" : "no")},
                                              {QStringLiteral("reason"), answer.reason}});
    // Only a refused correction is counted as an error; a no to any other question is told in the
    // answer event alone.
    if (!answer.yes && text == correctionQuestion)
        m_output.error(text + QStringLiteral(" no: ") + answer.reason);
    return answer.yes;
}
