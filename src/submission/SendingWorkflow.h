#pragma once
#include "SubmissionHost.h"
#include "server/SessionRecords.h"

#include <QHash>

class Document;
class SendingChoice;
class SubmissionService;

// The main window's state the sending reads and changes.
struct SendingState {
    QString documentsPath;       // the open dialog starts here
    bool doDeleteDocument = true; // delete a file once the server confirmed it
    QString rejectedFiles;       // ";" + full path of every file refused before the upload
    // Files that could not be read, with the size and time they had then: the outbox scan
    // offers such a file again only once it changed (other software may still be writing it).
    QHash<QString, QString> unreadableFiles;

    // True for a file that could not be read and has not changed since: not offered again yet.
    bool unreadableAndUnchanged(const QString &path) const;
};

// Size and modification time of a file, as unreadableFiles keeps them.
QString fileStamp(const QString &path);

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
// is deleted only after the server confirmed it; it is listed as rejected only when refused
// before the upload or when the choice was cancelled.
class SendingWorkflow
{
public:
    SendingWorkflow(SubmissionService &calls, SendingHost &host, SendingState &state);

    void sendDocumentFile(const QString &fileName, bool autoMode);

    // The user's message of a result code; 0 and -99 are never shown.
    void showResultError(int code, const QString &extra = QString());
    // 0 when the signing device is plugged in; -99 after reporting why not.
    int checkKeyPresence();

    // The outcome of the last sendDocumentFile: 0 sent, otherwise the code that stopped it.
    ResultStatus lastStatus;

private:
    ResultStatus checkRecognition(const Document &document);
    ResultStatus checkRights(const Document &document);
    void noticeCustomerAgent(const Document &document);
    ResultStatus checkCorrection(Document &document);
    void send(Document &document, const QString &fileName);
    void reject(const QString &fileName);
    // The folder the open dialog starts in next time, when the settings file can hold its name.
    void rememberDocumentsFolder(const QString &folder);

    SubmissionService &m_calls;
    SendingHost &m_host;
    SendingState &m_state;
};
