#pragma once
#include "SubmissionHost.h"
#include "submission/OutboxLedger.h"
#include "server/SessionRecords.h"

#include <functional>

class Document;
class SendingChoice;
class SubmissionService;

// The main window's state the sending reads and changes.
struct SendingState {
    QString documentsPath;        // the open dialog starts here
    bool doDeleteDocument = true; // delete a file once the server confirmed it
    // What became of every file given to the sending in this run, and the server's back-off.
    OutboxLedger ledger;
    // The time of the outcomes and of the back-off (tests set their own).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
};

// What the sending needs of the main window.
class SendingHost : public SubmissionHost
{
public:
    // Shows the sending dialog over the choice; true when the user sent it with "Отправить".
    virtual bool chooseSending(SendingChoice &choice) = 0;
    // A server message template shown alone (refusals by rights, the representative notice).
    virtual void showSimpleMessage(int msgCode) = 0;
};

// One outgoing file through recognition, rights, the user's choice, the correction check, the
// key check, signing and upload. The choice is asked for only when the user has to make it:
// always in manual mode, in automatic mode only when the document cannot go as it is. The file
// is deleted only after the server confirmed it. Every outcome goes into the ledger.
// A server that cannot be reached is reported to the user who picked the file at once; for the
// outbox once per outage, and the back-off decides when the outbox tries again.
class SendingWorkflow
{
public:
    // Who handed the file over: the user's pick always goes, the outbox scan's is reported
    // differently when the server cannot be reached.
    enum class Origin { UserPick,
                        Outbox };

    SendingWorkflow(SubmissionService &calls, SendingHost &host, SendingState &state);

    void sendDocumentFile(const QString &fileName, bool autoMode, Origin origin = Origin::UserPick);

    // The user's message of a result code; 0 and -99 are never shown.
    void showResultError(int code, const QString &extra = QString());
    // 0 when the signing device is plugged in; -99 after reporting why not.
    int checkKeyPresence();

    // The outcome of the last sendDocumentFile: 0 sent, otherwise the code that stopped it.
    ResultStatus lastStatus;
    // The same as the ledger keeps it (a file sent and deleted included).
    OutboxEntry lastOutcome;

    inline static const QString correctionQuestion = QStringLiteral("Произвести корректировку документа?");

private:
    ResultStatus checkRecognition(const Document &document);
    ResultStatus checkRights(const Document &document);
    void noticeCustomerAgent(const Document &document);
    ResultStatus checkCorrection(Document &document);
    void send(Document &document, const QString &fileName, Origin origin);
    void settle(OutboxEntry::Outcome outcome, int code, const QString &text, bool rejected = false);
    // The outcome in the words of the result-code table.
    void settleResult(OutboxEntry::Outcome outcome, int code, const QString &detail = QString(), bool rejected = false);
    // A failure the user is told of in a box, unless the sending runs by itself.
    void reportError(const QString &text, bool autoMode);
    void failTransport(const QString &error, bool autoMode, Origin origin, bool reportedAlready);
    // The folder the open dialog starts in next time, when the settings file can hold its name.
    void rememberDocumentsFolder(const QString &folder);

    SubmissionService &m_calls;
    SendingHost &m_host;
    SendingState &m_state;
};
