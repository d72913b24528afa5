#pragma once
#include "DocumentStatuses.h"
#include "MessageTemplates.h"
#include "Permissions.h"
#include "SessionRecords.h"
#include "ZotraConnection.h"
#include "platform/Version.h"

#include <optional>

// Texts of the error reports Session shows through UserPrompts.
namespace DMText {
inline const QString connectionErrorCaption = QStringLiteral("Ошибка соединения Vorlent");
inline const QString userNameErrorCaption = QStringLiteral("Ошибка");
QString connectionError(const QString &server, int port, const QString &errmsg);
QString userNameError(const QString &errmsg);
} // namespace DMText

// The user's most recently changed document (en_updmax); zero and empty when there is none.
struct LatestChange {
    int id = 0;
    QString docType;
    QDateTime updated;
    QString execNumber;
    int status = 0;
};

// A notice waiting for the inbox: its file id and the file identifier of its document.
struct InboxFile {
    int fileId = 0;
    QString fileGuid;
};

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

// The session: the connection to the transport server, the session records and lists, and
// every server procedure as a method. Server errors are thrown as ZotraError to the caller
// unless a method says otherwise. No window lives here: reports go through UserPrompts.
class Session
{
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    QString version = vorlentVersion.toString();
    QString adapterAddress;
    UserInfo user;
    SetupInfo setup;
    PermissionList permissionList;
    CustomerAgentList customerAgents;
    MessageTemplates templates;
    DocumentStatuses statusTypes;
    DocumentStatuses fileTypes;

    // The current page of the document list and of the archive (columns rq_id, rq_status, ...).
    ResultSet documentList;
    ResultSet archiveList;
    // The vehicle search's rows (rq_datereg, rq_regno, rq_dateapp, add_cmr, add_transport, b_id, rq_status).
    ResultSet vehicleSearchRows;

    // The connection connection; its settings (address, port, database, account, password) are set by the caller.
    ZotraConnection connection;

    bool Connect();
    void Disconnect();
    // The connection error report; not shown again while the previous one is still open.
    void ShowError(const QString &errmsg);

    bool readSetup();
    int authorize(const QString &login, const QString &pass, const QString &userWindows);
    bool changePass(const QString &oldPass, const QString &newPass);
    bool changePtoDef(const QString &ptoDef, const QString &ptoDefEK);
    QString systemUserName();

    void readPermissions();
    void readCustomerAgent();
    void readMessageTemplates();

    // Pages of 50 rows ordered by the latest change; the selection stays on the same rq_id
    // when it is still on the page. The search text matches outgoing, registration and
    // permission numbers. Return the number of rows now in the list.
    int refreshDocumentList(const QString &searchStr, int skip);
    int refreshArchiveList(const QString &searchStr, int skip);
    LatestChange getMaxUpdated();

    // The first entry of a stored file's archive. Never throws: any failure gives no file.
    std::optional<QByteArray> getFile(int fileId, bool fromArchive);
    std::optional<QByteArray> getFileCSTM(int fileId);
    // The newest file of the document whose type is one of fTypes ("-3-27-"); fType receives
    // its type code (0 when there is none). Server errors are thrown.
    std::optional<QByteArray> getLastFile(int rqId, const QString &fTypes, int &fType);
    // The rows f_id, f_type, f_dateof, dcl_postfix of a document's files.
    ResultSet getFilesList(int rqId, bool isArchive);

    // The server messages; for typeFilter 0 preceded by the certificate warning when the
    // certificate ends within a calendar month. Errors of the message call are swallowed.
    ServerMessageList getMessages(int typeFilter, const QDateTime &now = QDateTime::currentDateTime());
    // The end of the user's certificate; a null date-time when the server knows none.
    QDateTime checkCertificateDateOff();

    // Submission. The uploads take the signed, zipped archive as built by the document and
    // never throw: a transport failure is -98 with the error's text.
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
    // Main declarations (rq_dateof, rq_remark, rq_fileguid, rq_docguid, rq_regno); a search text
    // shorter than a full registration number (20 characters) is not sent.
    ResultSet getDTList(const QString &searchText);

    // The personal certificate (DER) and its serial into user.certSerial; none (serial emptied) when the server has none.
    std::optional<QByteArray> getCertificateStream();
    // Preliminary information whose unique number ends with the typed characters (rows by position:
    // file-name base, number, sender name, sender code, ZIP archive).
    ResultSet getEpiNew(const QString &typed);
    void searchCar(const QString &numberCar);

    // The inbox delivery: notices not yet delivered, and their acknowledgement up to a file id.
    QList<InboxFile> getUVfiles();
    void setUVfiles(int lastFileId);

private:
    ZotraParams credentials() const;
    ResultStatus upload(const QString &sql, ZotraParams params, const UploadInfo &document, const QByteArray &archive);
    ResultStatus statusOf(const QString &sql, const ZotraParams &params);
    QString firstText(const QString &sql, const ZotraParams &params);
    int refreshList(ResultSet &list, const QString &procedure, const QString &searchStr, int skip);
    std::optional<QByteArray> fetchFile(const QString &sql, const ZotraParams &params);
    int resultOf(const QString &sql, const ZotraParams &params);
};
