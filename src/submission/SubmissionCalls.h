#pragma once
#include "server/DMUnit.h"

#include <functional>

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

    // The four uploads sign the document and send the archive. They never throw: a signing
    // failure returns its code with nothing sent, a server or connection failure -98 with the
    // error's text. The rerouting always signs through the signed-XML server.
    virtual TStatus sendNewDocument(TDocument &document);
    virtual TStatus replaceDocument(TDocument &document);
    virtual TStatus revokeDocument(TDocument &document);
    virtual TStatus updateEpiDocument(TDocument &document);

private:
    using Send = std::function<TStatus(const QByteArray &archive)>;
    TStatus signAndSend(TDocument &document, bool viaSigningLibrary, const Send &send);
};

// What the upload tells the server about the document besides its archive.
TUploadInfo uploadInfo(const TDocument &document);
