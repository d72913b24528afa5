#pragma once
#include "server/SessionRecords.h"
#include "server/TResultSet.h"

class TDM;
class TDocument;

// Whether the server already holds a file: the request that holds it (0: unknown) and its status.
struct TFileGuidCheck {
    qint32 rqId = 0;
    qint32 rqStatus = 0;
};

// The server calls of the sending workflow and its dialogs, on the session's connection.
// Virtual so that the workflow's decisions can be driven without a server.
class TSubmissionCalls
{
public:
    explicit TSubmissionCalls(TDM &session) : dm(session) {}
    virtual ~TSubmissionCalls() = default;

    TDM &dm; // the session records (UI, SI) and lists the workflow reads

    virtual void readPermissions();
    virtual TPtoRecList getPtoList(const QString &docType, const QString &ptoDef);
    virtual TFileGuidCheck checkFileGuid(const QString &fileGuid);
    virtual bool checkUnpList(const QString &docGuid, const QString &unpList);
    virtual QString getGuaranteeId(const QString &certRegNum);
    virtual QString getGuaranteeIdClient(const QString &certRegNum);
    // Main declarations for the "Выбор ДТ" dialog (rq_dateof, rq_remark, rq_fileguid,
    // rq_docguid, rq_regno); the search text is passed only from 20 characters on.
    virtual TResultSet getDTList(const QString &searchText);

    // Signs the document and uploads the archive. Never throws: a signing failure returns its
    // code with nothing sent, a server or connection failure -98 with the error's text.
    virtual TStatus sendNewDocument(TDocument &document);
    virtual TStatus replaceDocument(TDocument &document);

private:
    TStatus upload(TDocument &document, bool correction);
};

// The result of an upload's answer: its first column, an empty value counting as 0.
int uploadResultCode(const TResultSet &answer);
