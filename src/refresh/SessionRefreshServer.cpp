/*
 * Adapts a logged-in session to the refresh cycle's server calls. The ping goes to the session's
 * connection and the latest change comes from a document-list call. Status names and the download
 * setting come from what the session already holds.
 */
#include "SessionRefreshServer.h"

#include "refresh/InboxReceiver.h"
#include "server/DocumentListCalls.h"
#include "server/Session.h"

SessionRefreshServer::SessionRefreshServer(Session &session, StoredHandler onStored)
    : m_session(session), m_onStored(std::move(onStored))
{
}

void SessionRefreshServer::ping()
{
    m_session.connection.ping();
}

LatestChange SessionRefreshServer::latestChange()
{
    return DocumentListCalls(m_session).latestChange();
}

QString SessionRefreshServer::statusName(int status)
{
    return m_session.statusTypes.findStatusNameById(status);
}

QString SessionRefreshServer::autoDownload()
{
    return m_session.user.autoDownload;
}

void SessionRefreshServer::receiveInboxFiles(const QString &inboxFolder)
{
    // A new receiver is made for each download and is given the stored-file handler.
    InboxReceiver receiver(m_session);
    receiver.setStoredHandler(m_onStored);
    receiver.receive(inboxFolder);
}
