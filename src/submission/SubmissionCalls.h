#pragma once
#include "server/DMUnit.h"

class TDocument;

// The server calls of the sending workflow and its dialogs, each under a busy cursor.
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
    // rq_docguid, rq_regno).
    virtual TResultSet getDTList(const QString &searchText);

    // Signs the document and uploads the archive. Never throws: a signing failure returns its
    // code with nothing sent, a server or connection failure -98 with the error's text.
    virtual TStatus sendNewDocument(TDocument &document);
    virtual TStatus replaceDocument(TDocument &document);

private:
    TStatus upload(TDocument &document, bool correction);
};

// What the upload tells the server about the document besides its archive.
TUploadInfo uploadInfo(const TDocument &document);
