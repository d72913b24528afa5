/*
 * Serves the refresh cycle for the agent. It reads the first page of the document list and emits
 * one event for each row that changed, and it hands each outgoing file to a SendingWorkflow in
 * automatic mode, then reports the outcome as one event. The seen map and the list-read flag
 * persist between reloads, so the first reload only records the rows. The server half wraps the
 * same session and emits a notice event for every file it writes.
 */
#include "AgentRefresh.h"

#include "AgentOutput.h"
#include "AgentSending.h"
#include "DocumentJson.h"
#include "OutcomeJson.h"
#include "platform/Log.h"
#include "server/DocumentListCalls.h"
#include "server/Session.h"
#include "submission/ResultCodes.h"
#include "submission/SendingWorkflow.h"
#include "submission/SubmissionService.h"

#include <QJsonObject>

AgentRefresh::AgentRefresh(Session &session, AgentOutput &output, SendingState &sending,
                           AgentSending &sendingHost, UserPrompts &prompts)
    : m_session(session), m_output(output), m_server(session,
                                                     [&output](const QString &fileName) {
                                                         // The lambda captures the output by reference, so
                                                         // the output must outlive this object's server half.
                                                         output.event(QStringLiteral("notice"), {{QStringLiteral("file"), fileName}});
                                                     }),
      m_sending(sending), m_sendingHost(sendingHost), m_prompts(prompts)
{
}

void AgentRefresh::reloadDocumentList()
{
    // The first reading is the state the agent starts from; later ones tell what changed.
    const QList<DocumentRow> rows = DocumentListCalls(m_session).currentPage(QString(), 0);
    for (const DocumentRow &row : rows) {
        const auto seen = m_seen.constFind(row.rqId);
        // A row is skipped only when its id was seen with the same status and the same update
        // time; a new id, or a change in either value, counts as a change.
        if (seen != m_seen.constEnd() && seen->status == row.status && seen->updated == row.updated)
            continue;
        // On the first reading the rows are only recorded, so the agent starts without an event
        // for each existing document.
        if (m_listRead)
            m_output.event(QStringLiteral("document"), documentJson(row, m_server.statusName(row.status)));
        m_seen.insert(row.rqId, {row.status, row.updated});
    }
    m_listRead = true;
}

void AgentRefresh::log(const QString &message)
{
    writeLog(message);
}

OutboxLedger &AgentRefresh::outboxLedger()
{
    return m_sending.ledger;
}

void AgentRefresh::sendDocumentFile(const QString &path, bool)
{
    // The agent sends without a dialog wherever the dialog would allow it.
    SubmissionService calls(m_session, m_prompts);
    SendingWorkflow workflow(calls, m_sendingHost, m_sending);
    // Errors left over from earlier work are drained first, so the list taken after the send holds
    // only this file's errors.
    m_output.takeErrors();
    workflow.sendDocumentFile(path, true, SendingWorkflow::Origin::Outbox);
    const ResultStatus status = workflow.lastStatus;
    const OutboxEntry &outcome = workflow.lastOutcome;
    // The refusal as it was said (the message boxes and answers), else in the outcome's words.
    const QStringList errors = m_output.takeErrors();
    // With a nonzero error code and, for example, two gathered errors, the message is both lines
    // joined by a newline; with code 0 or no gathered errors, the outcome's own text is used.
    const QString message = status.errCode != 0 && !errors.isEmpty() ? errors.join(QLatin1Char('\n')) : outcome.text;
    QString event = QStringLiteral("refused");
    // Sent and SentKept both become "sent", a transport failure becomes "failed", and every other
    // outcome is "refused".
    if (outcome.outcome == OutboxEntry::Outcome::Sent || outcome.outcome == OutboxEntry::Outcome::SentKept)
        event = QStringLiteral("sent");
    else if (outcome.outcome == OutboxEntry::Outcome::TransportFailure)
        event = QStringLiteral("failed");
    QJsonObject fields = outcomeJson(outcome, m_sending.ledger.retry());
    fields.insert(QStringLiteral("code"), outcome.code);
    fields.insert(QStringLiteral("message"), message);
    m_output.event(event, fields);
}
