/*
 * Lets the main window send documents through SendingWorkflow. The button path pauses refresh,
 * shows the server messages, asks for a file and sends it as a user pick. The outbox path sends as
 * Outbox with its automatic flag. Each file gets a new SubmissionService and workflow, but all of
 * them share m_state.
 */
#include "WindowSending.h"

#include "gui/messages/MessageListViewer.h"
#include "gui/messages/SimpleMessageViewer.h"
#include "gui/submission/SendDocumentDialog.h"
#include "platform/RefreshPause.h"
#include "server/MessageCalls.h"
#include "server/Session.h"
#include "submission/SubmissionService.h"

#include <QFileDialog>

namespace {

QString documentFilter()
{
    return QStringLiteral("Файлы XML (ZIP-XML) (*.xml %1.zip %2_??.zip)")
        .arg(QString(32, QLatin1Char('?')), QString(36, QLatin1Char('?')));
}

} // namespace

WindowSending::WindowSending(QWidget &owner, Session &session, UserPrompts &prompts, TickTimer &refreshTimer,
                             DisplayMessage display, Refresh refresh)
    : WindowSubmissionHost(std::move(display), std::move(refresh)), m_owner(owner), m_session(session), m_prompts(prompts), m_refreshTimer(refreshTimer)
{
}

void WindowSending::pickAndSend()
{
    // The pause lives until the function returns, so refresh stays stopped through the messages,
    // the dialog and the send.
    const RefreshPause pause(m_refreshTimer);
    showServerMessages(m_session, &m_owner, MessageFilter::serverOnly);
    // The dialog opens in the folder kept in m_state, which carries it from one file to the next.
    const QString file = QFileDialog::getOpenFileName(&m_owner, QStringLiteral("Выбор документа для отправки"),
                                                      m_state.documentsPath, documentFilter());
    // A cancelled dialog returns an empty name, and nothing is sent.
    if (!file.isEmpty())
        sendPicked(file);
}

void WindowSending::sendPicked(const QString &path)
{
    // User picks never run in automatic mode.
    send(path, false, SendingWorkflow::Origin::UserPick);
}

void WindowSending::sendDocumentFile(const QString &path, bool automatic)
{
    send(path, automatic, SendingWorkflow::Origin::Outbox);
}

void WindowSending::send(const QString &path, bool autoMode, SendingWorkflow::Origin origin)
{
    SubmissionService calls(m_session, m_prompts);
    SendingWorkflow(calls, *this, m_state).sendDocumentFile(path, autoMode, origin);
}

bool WindowSending::chooseSending(SendingChoice &choice)
{
    return SendDocumentDialog::choose(&m_owner, choice);
}

void WindowSending::showSimpleMessage(int msgCode)
{
    ::showSimpleMessage(&m_owner, m_session.templates, msgCode);
}
