#pragma once
#include <QString>

class OutboxLedger;

// Where the refresh cycle hands the outbox files: the sending workflow, with what became of
// each outgoing file.
class OutboxSender
{
public:
    virtual ~OutboxSender() = default;

    virtual OutboxLedger &outboxLedger() = 0;
    virtual void sendDocumentFile(const QString &path, bool automatic) = 0;
};
