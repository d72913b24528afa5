#pragma once
#include "refresh/OutboxSender.h"
#include "refresh/RefreshView.h"
#include "refresh/SessionRefreshServer.h"

#include <QDateTime>
#include <QHash>
#include <functional>

class AgentOutput;
class AgentSending;
class Session;
class UserPrompts;
struct SendingState;

// The refresh cycle's side of the window, for the agent: the list is read only to tell which
// documents changed (one event each), every notice written to the inbox is told, and every
// outgoing file goes through the sending workflow in automatic mode, its outcome told in one
// line (a file the ledger leaves alone is not handed over, so it gives none).
class AgentRefresh : public RefreshView, public OutboxSender
{
public:
    AgentRefresh(Session &session, AgentOutput &output, SendingState &sending,
                 AgentSending &sendingHost, UserPrompts &prompts);

    // The server half, shared with the window; it tells every notice it writes.
    RefreshServer &server() { return m_server; }

    bool documentsTabActive() override { return true; }
    bool archiveShown() override { return false; }
    void reloadDocumentList() override;
    void updatePaging() override {}
    void log(const QString &message) override;

    OutboxLedger &outboxLedger() override;
    void sendDocumentFile(const QString &path, bool automatic) override;

private:
    struct Seen {
        int status = 0;
        QDateTime updated;
    };

    Session &m_session;
    AgentOutput &m_output;
    SessionRefreshServer m_server;
    SendingState &m_sending;
    AgentSending &m_sendingHost;
    UserPrompts &m_prompts;
    QHash<int, Seen> m_seen;
    bool m_listRead = false;
};
