#pragma once
#include "SessionRecords.h"
#include "ZotraConnection.h"

#include <QDateTime>

#include <optional>

class Session;

// Whether the server already holds a file: rqId 0 when it does not (rqStatus is then meaningless).
struct FileGuidCheck {
    int rqId = 0;
    int rqStatus = 0;
};

// What an upload tells the server about the document besides its signed archive. The guarantee
// fields are sent only when hasAddCertInfo is set (a guarantee certificate with carrier details).
struct UploadInfo {
    QString selectedPTO;
    QString fileId;  // new documents
    int existId = 0; // corrections: the server's rq_id
    QString remark;
    QString docType;
    int g05 = 0;
    QString dtGuid;
    bool hasAddCertInfo = false;
    QString ctGuid, csGuid, ts1Guid, ts2Guid;
    QString guaranteeNum;
    qint64 summOf = 0;
};

// Status and server id of a document by its record id (e_getRQInfo); found false when unknown.
struct RequestInfo {
    bool found = false;
    int rqStatus = 0;
    QString rqDocGuid;
};

// A main declaration the user may refer to (rq_dateof, rq_remark, rq_fileguid, rq_docguid, rq_regno).
struct DeclarationRow {
    QDateTime dateOf;
    QString remark;
    QString fileGuid;
    QString docGuid;
    QString regNo;
};

// The server side of sending documents. The uploads take the signed, zipped archive as built
// by the document and never throw: a transport failure is -98 with the error's text, and so is
// an answer that is no number.
class SubmissionCalls
{
public:
    explicit SubmissionCalls(Session &session) : m_session(session) {}

    CustomsOfficeList getPtoList(const QString &docType, const QString &ptoDef);
    FileGuidCheck checkFileGuid(const QString &fileGuid);
    ResultStatus sendNewDocument(const UploadInfo &document, const QByteArray &archive);
    ResultStatus replaceDocument(const UploadInfo &document, const QByteArray &archive);
    // Revocation and rerouting of a document already on the server (existId its rq_id).
    ResultStatus revokeDocument(int existId, const QByteArray &archive);
    ResultStatus updateEpiDocument(const QString &selectedPTO, int existId, const QByteArray &archive);
    // The stored preliminary information; none when there is no row. A stored value that is not
    // a ZIP archive throws like a server error.
    std::optional<QByteArray> getEpiBlob(int rqId);
    RequestInfo getRQInfo(int rqId);
    bool isIgnoreTransport(const QString &docNumber);
    // True when one of the main declaration's taxpayer numbers occurs in unpList.
    bool checkUnpList(const QString &docGuid, const QString &unpList);
    QString getGuaranteeId(const QString &certRegNum);
    QString getGuaranteeIdClient(const QString &certRegNum);
    // A search text shorter than a full registration number (20 characters) is not sent.
    QList<DeclarationRow> getDTList(const QString &searchText);

private:
    ResultStatus upload(const QString &sql, ZotraParams params, const UploadInfo &document, const QByteArray &archive);
    ResultStatus statusOf(const QString &sql, const ZotraParams &params);
    QString firstText(const QString &sql, const ZotraParams &params);

    Session &m_session;
};
