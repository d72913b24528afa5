#include "AgentRefresh.h"

#include "AgentOutput.h"
#include "AgentPrompts.h"
#include "AgentSending.h"
#include "DocumentJson.h"
#include "platform/Log.h"
#include "refresh/InboxReceiver.h"
#include "server/DocumentListCalls.h"
#include "server/Session.h"
#include "submission/ResultCodes.h"
#include "submission/SendingWorkflow.h"
#include "submission/SubmissionService.h"

#include <QFile>
#include <QJsonObject>

AgentRefresh::AgentRefresh(Session &session, AgentOutput &output, AgentPrompts &prompts, SendingState &sending,
                           AgentSending &sendingHost)
    : m_session(session), m_output(output), m_prompts(prompts), m_sending(sending), m_sendingHost(sendingHost)
{
}

void AgentRefresh::ping()
{
    m_session.connection.ping();
}

LatestChange AgentRefresh::latestChange()
{
    return DocumentListCalls(m_session).latestChange();
}

QString AgentRefresh::statusName(int status)
{
    return m_session.statusTypes.findStatusNameById(status);
}

QString AgentRefresh::autoDownload()
{
    return m_session.user.autoDownload;
}

void AgentRefresh::receiveInboxFiles(const QString &inboxFolder)
{
    InboxReceiver receiver(m_session);
    receiver.setStoredHandler([this](const QString &fileName) {
        m_output.event(QStringLiteral("notice"), {{QStringLiteral("file"), fileName}});
    });
    receiver.receive(inboxFolder);
}

void AgentRefresh::reloadDocumentList()
{
    // The first reading is the state the agent starts from; later ones tell what changed.
    const QList<DocumentRow> rows = DocumentListCalls(m_session).currentPage(QString(), 0);
    for (const DocumentRow &row : rows) {
        const auto seen = m_seen.constFind(row.rqId);
        if (seen != m_seen.constEnd() && seen->status == row.status && seen->updated == row.updated)
            continue;
        if (m_listRead)
            m_output.event(QStringLiteral("document"), documentJson(row, statusName(row.status)));
        m_seen.insert(row.rqId, {row.status, row.updated});
    }
    m_listRead = true;
}

void AgentRefresh::log(const QString &message)
{
    writeLog(message);
}

QString AgentRefresh::rejectedFiles()
{
    return m_sending.rejectedFiles;
}

bool AgentRefresh::unreadableAndUnchanged(const QString &path)
{
    return m_sending.unreadableAndUnchanged(path);
}

void AgentRefresh::sendDocumentFile(const QString &path, bool)
{
    // The agent sends without a dialog wherever the dialog would allow it.
    SubmissionService calls(m_session);
    SendingWorkflow workflow(calls, m_sendingHost, m_sending);
    m_output.takeErrors();
    workflow.sendDocumentFile(path, true);
    const ResultStatus status = workflow.lastStatus;
    // A declined correction leaves the file where it is; it is refused for the rest of the run
    // instead of being asked about at every tick.
    if (m_prompts.takeCorrectionDeclined())
        m_sending.rejectedFiles += QLatin1Char(';') + path;
    const QStringList errors = m_output.takeErrors();
    QString message;
    if (status.errCode == 0)
        message = QStringLiteral("Документ передан успешно.");
    else if (!errors.isEmpty())
        message = errors.join(QLatin1Char('\n'));
    else
        message = status.errText;
    const QString outcome = QString::number(status.errCode) + QLatin1Char(' ') + message;
    if (status.errCode != 0 && QFile::exists(path) && m_lastOutcome.value(path) == outcome)
        return;
    m_lastOutcome.insert(path, outcome);
    m_output.event(status.errCode == 0 ? QStringLiteral("sent") : QStringLiteral("refused"),
                   {{QStringLiteral("file"), path}, {QStringLiteral("code"), status.errCode},
                    {QStringLiteral("message"), message}});
}
