#pragma once
#include <QString>

struct LatestChange;

// What the refresh cycle asks of the transport server. The calls throw their errors; the
// cycle logs them.
class RefreshServer
{
public:
    virtual ~RefreshServer() = default;

    virtual void ping() = 0;
    virtual LatestChange latestChange() = 0;
    virtual QString statusName(int status) = 0;
    // The user's automatic download setting ("1" when on).
    virtual QString autoDownload() = 0;
    virtual void receiveInboxFiles(const QString &inboxFolder) = 0;
};
