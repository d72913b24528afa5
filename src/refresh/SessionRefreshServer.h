#pragma once
#include "refresh/RefreshServer.h"

#include <functional>

class Session;

// The transport server of a logged-in session as the refresh cycle of the window and of the
// agent sees it.
class SessionRefreshServer : public RefreshServer
{
public:
    using StoredHandler = std::function<void(const QString &fileName)>;

    // onStored: told the name of every notice the inbox download writes (may be empty).
    explicit SessionRefreshServer(Session &session, StoredHandler onStored = {});

    void ping() override;
    LatestChange latestChange() override;
    QString statusName(int status) override;
    QString autoDownload() override;
    void receiveInboxFiles(const QString &inboxFolder) override;

private:
    Session &m_session;
    StoredHandler m_onStored;
};
