#pragma once
#include <QString>

struct LatestChange;
class OutboxLedger;

// What the refresh cycle needs from the session and the main window. Server calls throw their
// errors; the cycle logs them.
class RefreshHost
{
public:
    virtual ~RefreshHost() = default;

    // Server.
    virtual void ping() = 0;
    virtual LatestChange latestChange() = 0;
    virtual QString statusName(int status) = 0;
    // The user's automatic download setting ("1" when on).
    virtual QString autoDownload() = 0;
    virtual void receiveInboxFiles(const QString &inboxFolder) = 0;

    // Window.
    virtual bool documentsTabActive() = 0;
    virtual bool archiveShown() = 0;
    // Reads the current list again with its search text and page.
    virtual void reloadDocumentList() = 0;
    virtual void updatePaging() = 0;
    virtual void log(const QString &message) = 0;

    // Sending workflow: what became of each outgoing file, and the file handed over from the
    // outbox.
    virtual OutboxLedger &outboxLedger() = 0;
    virtual void sendDocumentFile(const QString &path, bool automatic) = 0;
};
