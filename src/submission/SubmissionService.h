#pragma once
#include "server/Session.h"
#include "server/SubmissionCalls.h"
#include "platform/UserPrompts.h"

#include <functional>

class Document;

// The server calls of the sending workflow and its dialogs, each under a busy cursor, and the
// user they ask and tell. Virtual so that the workflow's decisions can be driven without a server.
class SubmissionService
{
public:
    SubmissionService(Session &session, UserPrompts &prompts) : session(session), prompts(prompts) {}
    virtual ~SubmissionService() = default;

    Session &session;     // the session records (user, setup) and lists the workflow reads
    UserPrompts &prompts; // the questions and boxes of the workflows, their choices and the signing

    virtual void readPermissions();
    virtual CustomsOfficeList getPtoList(const QString &docType, const QString &ptoDef);
    virtual FileGuidCheck checkFileGuid(const QString &fileGuid);
    virtual bool checkUnpList(const QString &docGuid, const QString &unpList);
    virtual QString getGuaranteeId(const QString &certRegNum);
    virtual QString getGuaranteeIdClient(const QString &certRegNum);
    // Whether the server waives the tractor of this guarantee certificate.
    virtual bool isIgnoreTransport(const QString &docNumber);
    // Main declarations for the "Выбор ДТ" dialog.
    virtual QList<DeclarationRow> getDTList(const QString &searchText);
    // Status and server id of a document on the server (revocation).
    virtual RequestInfo getRQInfo(int rqId);
    // The stored preliminary information (rerouting); none when the server holds no such row.
    virtual std::optional<QByteArray> getEpiBlob(int rqId);

    // The four uploads sign the document and send the archive. They never throw: a signing
    // failure returns its code with nothing sent, a server or connection failure -98 with the
    // error's text. The rerouting always signs through the signed-XML server.
    virtual ResultStatus sendNewDocument(Document &document);
    virtual ResultStatus replaceDocument(Document &document);
    virtual ResultStatus revokeDocument(Document &document);
    virtual ResultStatus updateEpiDocument(Document &document);

private:
    using Send = std::function<ResultStatus(const QByteArray &archive)>;
    ResultStatus signAndSend(Document &document, bool viaSigningLibrary, const Send &send);
};

// What the upload tells the server about the document besides its archive.
UploadInfo uploadInfo(const Document &document);
