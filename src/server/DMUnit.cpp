/*
 * Wraps the transport server connection MC. readSetup connects and reads the server settings and
 * the status tables. authorize checks the login and fills UI, then loads that user's permissions,
 * customer agents and message templates. Later calls serve lists, files, messages and uploads
 * through stored procedures, mostly passing the login and password that authorize stored in UI.
 * Errors are handled differently from call to call: most let server errors throw, fetchFile and
 * the message read swallow them, and statusOf turns them into an error code.
 */
#include "DMUnit.h"

#include "SetupRules.h"
#include "ZotraError.h"
#include "document/CommonUtils.h"
#include "platform/BusyCursor.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/UserPrompts.h"

#include <QCoreApplication>
#include <QLocale>

// The host and port are put into the text so the user knows which address to check; the server's
// own message follows after an empty line.
QString DMText::connectionError(const QString &server, int port, const QString &errmsg)
{
    return QStringLiteral("Ошибка соединения с транспортным сервером ЗОТРА.\r\n"
                          "Проверьте настройки подключения к сети Интернет,\r\n"
                          "а также доступ к адресу ")
        + server + QStringLiteral(" по порту ") + QString::number(port) + QStringLiteral(".\r\n\r\n") + errmsg;
}

QString DMText::userNameError(const QString &errmsg)
{
    return QStringLiteral("Ошибка при получении имени пользователя: ") + errmsg;
}

// The MAC address is read once here and sent with the authorization and with new documents.
TDM::TDM() : macAddr(getMacAddress()) {}

TDM::~TDM()
{
    // The connection does not outlive the object.
    Disconnect();
}

// Connects only when not yet connected, so repeated calls are cheap. Only ZotraError is caught and
// shown; any other exception reaches the caller.
bool TDM::Connect()
{
    try {
        if (!MC.isConnected())
            MC.connect();
        return true;
    } catch (const ZotraError &e) {
        ShowError(e.message());
        return false;
    }
}

void TDM::Disconnect()
{
    MC.disconnect();
}

void TDM::ShowError(const QString &errmsg)
{
    UserPrompts &prompts = UserPrompts::instance();
    // While a message with this caption is still showing, a further failure shows nothing. This
    // keeps repeated connection errors from stacking dialogs.
    if (prompts.isShowing(DMText::connectionErrorCaption))
        return;
    prompts.message(DMText::connectionErrorCaption, DMText::connectionError(MC.settings.host, MC.settings.port, errmsg),
                    UserPrompts::Icon::Error);
}

bool TDM::readSetup()
{
    // A failed connection has already been shown to the user by Connect.
    if (!Connect())
        return false;
    const TResultSet setup = MC.open(QStringLiteral("call en_getSetup;"));
    // An empty setup answer returns false with SI and both tables left as they were.
    if (setup.isEmpty())
        return false;
    SI.minVersion = setup.asString(QStringLiteral("min_version"));
    SI.maxVersion = setup.asString(QStringLiteral("curr_version"));
    // The update flag is set when this client's version sorts before the server's current version.
    SI.isUpdateAvailable = versionSortsBefore(currVersion, SI.maxVersion);
    SI.updateURL = setup.asString(QStringLiteral("update_url"));
    SI.certHelpURL = setup.asString(QStringLiteral("certmanual_url"));
    SI.helpPhones = setup.asString(QStringLiteral("cru_phones"));
    SI.warningPeriod = setup.asInt(QStringLiteral("warningPeriod"));
    SI.corrStatus = parseCorrStatus(setup.asString(QStringLiteral("corr_status")));
    SI.caCert = setup.asBytes(QStringLiteral("cert_root_blob"));
    // The certificate length is stored next to its bytes, so the two are always set together here.
    SI.caCertLength = quint32(SI.caCert.size());

    TResultSet st = MC.open(QStringLiteral("call en_getvorlentstatuses;"));
    // Every login attempt reads the tables again; they are replaced, not appended to.
    statusTypes.clear();
    messageTypes.clear();
    // Rows with st_type 0 become document statuses carrying a message type. Rows with 2 become
    // message types carrying a file type. Any other type is skipped.
    for (st.first(); !st.eof(); st.next()) {
        const int type = st.asInt(QStringLiteral("st_type"));
        const int id = st.asInt(QStringLiteral("st_id"));
        const QString name = st.asString(QStringLiteral("st_name"));
        if (type == 0)
            statusTypes.add(TDocumentStatusInfo::createStatusInfo(id, name, st.asString(QStringLiteral("st_msgType")), QString()));
        else if (type == 2)
            messageTypes.add(TDocumentStatusInfo::createStatusInfo(id, name, QString(), st.asString(QStringLiteral("st_fileType"))));
    }
    return true;
}

int TDM::authorize(const QString &login, const QString &pass, const QString &userWindows)
{
    const TResultSet r = MC.open(QStringLiteral("call en_authorize_3(:p1, :p2, :p3, :p4, :p5);"),
                                 {{QStringLiteral("p1"), login}, {QStringLiteral("p2"), pass},
                                  {QStringLiteral("p3"), currVersion}, {QStringLiteral("p4"), macAddr},
                                  {QStringLiteral("p5"), userWindows}});
    // No row means the login was refused: 0 is returned and UI keeps its previous values.
    if (r.isEmpty())
        return 0;
    UI.uName = login;
    UI.uPass = pass;
    UI.entpId = r.asInt(QStringLiteral("ep_id"));
    UI.userId = r.asInt(QStringLiteral("cs_id"));
    UI.userBan = r.asInt(QStringLiteral("cs_ban"));
    UI.ptoDef = r.asString(QStringLiteral("cs_ptodef"));
    UI.ptoDefEk = r.asString(QStringLiteral("cs_ptodefEk"));
    UI.restriction = r.asInt(QStringLiteral("cs_restr"));
    UI.keySerial = r.asString(QStringLiteral("cs_keyserial"));
    UI.docTypes = r.asString(QStringLiteral("ep_doctypes"));
    UI.autoDownload = r.asString(QStringLiteral("cs_auto"));
    UI.epiKeyEnabled = r.asInt(QStringLiteral("ep_epikey")) == 1;
    // Both conditions must hold: entpId must be 1 and the lowest bit of cs_features must be set.
    UI.epiSearchEnabled = UI.entpId == 1 && (r.asInt(QStringLiteral("cs_features")) & 1) != 0;
    // getMessages passes this id to the server with every message read.
    UI.lastMessageId = r.asInt(QStringLiteral("cs_lastmsg"));
    UI.entpUnp = r.asString(QStringLiteral("ep_unp"));

    // These reads run after UI is filled because readPermissions sends the stored login and
    // password. A throw from any of them reaches the caller with UI already set.
    readPermissions();
    readCustomerAgent();
    readMessageTemplates();
    return 1;
}

ZotraParams TDM::credentials() const
{
    // Procedures that name their first two parameters param1 and param2 take these. Callers append
    // param3 and further parameters.
    return {{QStringLiteral("param1"), UI.uName}, {QStringLiteral("param2"), UI.uPass}};
}

int TDM::resultOf(const QString &sql, const ZotraParams &params)
{
    const TResultSet r = MC.open(sql, params);
    // The procedures put their outcome into @result, and the trailing select returns it as the
    // first column. An empty answer reads as 0.
    return r.isEmpty() ? 0 : r.asInt(0);
}

bool TDM::changePass(const QString &oldPass, const QString &newPass)
{
    const int result = resultOf(QStringLiteral("call ed_changepass(:param1, :param2, :param3, @result);select @result;"),
                                {{QStringLiteral("param1"), UI.uName}, {QStringLiteral("param2"), oldPass},
                                 {QStringLiteral("param3"), newPass}});
    // Only 1 counts as success. The stored password changes only then, so later calls keep working
    // with whichever password the server accepts.
    if (result != 1)
        return false;
    UI.uPass = newPass;
    return true;
}

bool TDM::changePtoDef(const QString &ptoDef, const QString &ptoDefEK)
{
    ZotraParams params = credentials();
    params.append({QStringLiteral("param3"), ptoDef});
    params.append({QStringLiteral("param4"), ptoDefEK});
    const int result = resultOf(
        QStringLiteral("call en2_changeptodef(:param1, :param2, :param3, :param4, @result);select @result;"), params);
    // The same rule as changePass: UI keeps its old values unless the result is 1.
    if (result != 1)
        return false;
    UI.ptoDef = ptoDef;
    UI.ptoDefEk = ptoDefEK;
    return true;
}

QString TDM::GetUserName_Windows()
{
    const QString name = currentUserLogin();
    // An empty login is reported to the user and returned as empty, without uppercasing.
    if (name.isEmpty()) {
        UserPrompts::instance().message(DMText::userNameErrorCaption,
                                        DMText::userNameError(QStringLiteral("имя владельца процесса не определено")),
                                        UserPrompts::Icon::Error);
        return QString();
    }
    // Uppercased with the system locale, so "user" becomes "USER".
    return QLocale::system().toUpper(name);
}

void TDM::readPermissions()
{
    TResultSet r = MC.open(QStringLiteral("call en_getAllPermissions(:cslogin, :cspass)"),
                           {{QStringLiteral("cslogin"), UI.uName}, {QStringLiteral("cspass"), UI.uPass}});
    // The list is built locally and assigned at the end, so a throw mid-read leaves the previous
    // permissions in place.
    TPermissionList list;
    const QDate today = QDate::currentDate();
    for (r.first(); !r.eof(); r.next()) {
        TPermission p;
        p.docType = r.asString(QStringLiteral("docType"));
        p.subType = r.asString(QStringLiteral("subType"));
        p.contractNum = r.asString(QStringLiteral("contractNum"));
        p.dateOff = r.asDateTime(QStringLiteral("dateOff"));
        p.isBlocked = r.asInt(QStringLiteral("isBlocked")) == 1;
        p.warningOff = r.asInt(QStringLiteral("warningOff")) == 1;
        // Active means not blocked and dateOff not before today's midnight. A dateOff at any time
        // yesterday is inactive; a dateOff of today 00:00 is still active.
        p.isActive = !p.isBlocked && !(today.startOfDay() > p.dateOff);
        list.permissions.append(p);
    }
    permissionList = list;
}

void TDM::readCustomerAgent()
{
    TResultSet r = MC.open(QStringLiteral("call en_getCustomerAgent"));
    // Built locally and assigned whole, like the permissions.
    TCustomerAgentList list;
    for (r.first(); !r.eof(); r.next()) {
        TCustomerAgent a;
        a.unp = r.asString(QStringLiteral("unp"));
        list.custom_agent.append(a);
    }
    customer_agentList = list;
}

void TDM::readMessageTemplates()
{
    TResultSet r = MC.open(QStringLiteral("call en_getMsgTemplates"));
    TMessageTemplates list;
    for (r.first(); !r.eof(); r.next())
        list.msg.append({r.asInt(QStringLiteral("id")), r.asString(QStringLiteral("messageText")),
                         r.asString(QStringLiteral("headerText"))});
    templateList = list;
}

int TDM::refreshList(TResultSet &list, const QString &procedure, const QString &searchStr, int skip)
{
    // The current row's rq_id is remembered so the same document stays selected after the reload.
    // When the list is closed or past its end, 0 is used instead.
    const QVariant selected = list.isOpen() && !list.eof() ? list.field(QStringLiteral("rq_id")) : QVariant(0);
    list.close();
    // The search text is uppercased with the system locale and wrapped in percent signs: "abc" is
    // sent as "%ABC%". skip is passed through unchanged for paging.
    list = MC.open(QStringLiteral("call %1(:csLogin, :csPass, :csSearch, :csSkip);").arg(procedure),
                   {{QStringLiteral("csLogin"), UI.uName}, {QStringLiteral("csPass"), UI.uPass},
                    {QStringLiteral("csSearch"), QStringLiteral("%") + QLocale::system().toUpper(searchStr) + QStringLiteral("%")},
                    {QStringLiteral("csSkip"), skip}});
    // When the remembered row is gone, the cursor goes to the first row.
    if (!list.locate(QStringLiteral("rq_id"), selected))
        list.first();
    return list.rowCount();
}

int TDM::refreshDocumentList(const QString &searchStr, int skip)
{
    // Only the document list logs its row count; the archive list below does not.
    const int count = refreshList(qRQlist, QStringLiteral("en3_getrqlist"), searchStr, skip);
    writeLog(QStringLiteral("refreshDocumentList: complete: ") + QString::number(count));
    return count;
}

int TDM::refreshArchiveList(const QString &searchStr, int skip)
{
    return refreshList(qArchiveList, QStringLiteral("en2_getarchive"), searchStr, skip);
}

TZotraDocument TDM::getMaxUpdated()
{
    const TResultSet r = MC.open(QStringLiteral("call en_updmax(:param1, :param2);"), credentials());
    TZotraDocument doc;
    // An empty answer returns a default TZotraDocument.
    if (r.isEmpty())
        return doc;
    // The columns are read by position: change time, id, status, exec number, document type.
    doc.updated = r.asDateTime(0);
    doc.id = r.asInt(1);
    doc.status = r.asInt(2);
    doc.execNumber = r.asString(3);
    doc.docType = r.asString(4);
    return doc;
}

std::optional<QByteArray> TDM::fetchFile(const QString &sql, const ZotraParams &params)
{
    BusyCursor busy;
    // Processing events lets the busy cursor appear before the blocking server call. It also lets
    // other queued events run at this point.
    QCoreApplication::processEvents();
    try {
        const TResultSet r = MC.open(sql, params);
        if (r.isEmpty())
            return std::nullopt;
        // Only the first entry of the returned archive is unpacked.
        return unzipFirst(r.asBytes(0));
    } catch (...) {
        // A file the server cannot give is no file; the caller decides what to show.
        return std::nullopt;
    }
}

std::optional<QByteArray> TDM::getFile(int fileId, bool fromArchive)
{
    ZotraParams params = credentials();
    params.append({QStringLiteral("param3"), fileId});
    // Both procedures take the same credentials and file id; only the source table differs.
    return fetchFile(fromArchive ? QStringLiteral("call e_getArchiveFile(:param1, :param2, :param3);")
                                 : QStringLiteral("call e_getfile(:param1, :param2, :param3);"),
                     params);
}

std::optional<QByteArray> TDM::getFileCSTM(int fileId)
{
    // Only the file id is sent, with no login or password.
    return fetchFile(QStringLiteral("call e_getArchiveFileALLUser_v2(:p1);"), {{QStringLiteral("p1"), fileId}});
}

std::optional<QByteArray> TDM::getLastFile(int rqId, const QString &fTypes, int &fType)
{
    const TResultSet r = MC.open(QStringLiteral("call en_getMaxFileId(:rqId, :fileType);"),
                                 {{QStringLiteral("rqId"), rqId}, {QStringLiteral("fileType"), fTypes}});
    const int fileId = r.isEmpty() ? 0 : r.asInt(0);
    // fType is always written, even when no file follows: it is 0 for an empty answer. Errors of
    // this first call propagate, unlike those of getFile.
    fType = r.isEmpty() ? 0 : r.asInt(1);
    // A missing or non-positive file id ends here without a second server call.
    if (fileId <= 0)
        return std::nullopt;
    return getFile(fileId, false);
}

TResultSet TDM::getFilesList(int rqId, bool isArchive)
{
    ZotraParams params = credentials();
    params.append({QStringLiteral("param3"), rqId});
    return MC.open(isArchive ? QStringLiteral("call e_getArchiveFileList(:param1, :param2, :param3);")
                             : QStringLiteral("call e_getFilesList(:param1, :param2, :param3);"),
                   params);
}

QDateTime TDM::checkCertificateDateOff()
{
    const TResultSet r = MC.open(QStringLiteral("call en_checkCertDateOff(:param1, :param2);"), credentials());
    // A null QDateTime stands for "no date"; getMessages then adds no warning.
    return r.isEmpty() ? QDateTime() : r.asDateTime(0);
}

TMessageList TDM::getMessages(int typeFilter, const QDateTime &now)
{
    TMessageList list;
    // Outside the trap below: a failing certificate check reaches the caller.
    const QDateTime dateOff = typeFilter == 0 ? checkCertificateDateOff() : QDateTime();
    // A warning is added when the end date falls before now plus one month. Example: a dateOff 20
    // days ahead gives type 1 with template 3, a dateOff already past gives type 2 with template
    // 4, and one 40 days ahead gives none.
    if (dateOff.isValid() && dateOff < now.addMonths(1)) {
        const bool expired = now > dateOff;
        TMessage warning;
        warning.msgType = expired ? 2 : 1;
        // %DATEOFF% in the template is replaced by the end date as dd.MM.yyyy.
        warning.msgText = fillTemplate(templateList.getMsgText(expired ? 4 : 3),
                                       {{QStringLiteral("%DATEOFF%"), dateOff.toString(QStringLiteral("dd.MM.yyyy"))}});
        // The warning is dated now and goes ahead of the server's messages in the list.
        warning.msgDateOf = now;
        list.append(warning);
    }
    try {
        TResultSet r = MC.open(QStringLiteral("call en_getMessages(:cslogin, :cspass, :typeFilter, :lastmessages)"),
                               {{QStringLiteral("cslogin"), UI.uName}, {QStringLiteral("cspass"), UI.uPass},
                                {QStringLiteral("typeFilter"), typeFilter},
                                {QStringLiteral("lastmessages"), UI.lastMessageId}});
        for (r.first(); !r.eof(); r.next()) {
            TMessage m;
            m.id = r.asInt(QStringLiteral("id"));
            m.msgType = r.asInt(QStringLiteral("msgType"));
            m.msgText = r.asString(QStringLiteral("msgText"));
            m.msgDateOf = r.asDateTime(QStringLiteral("dateOn"));
            list.append(m);
        }
    } catch (...) {
        // The messages are a courtesy: what was read so far is shown.
    }
    return list;
}

QList<TUVFile> TDM::getUVfiles()
{
    // Each row gives a file id and its request GUID.
    TResultSet r = MC.open(QStringLiteral("call e1_getUVfiles(:param1, :param2);"), credentials());
    QList<TUVFile> files;
    for (r.first(); !r.eof(); r.next())
        files.append({r.asInt(QStringLiteral("F_ID")), r.asString(QStringLiteral("RQ_FILEGUID"))});
    return files;
}

void TDM::setUVfiles(int lastFileId)
{
    ZotraParams params = credentials();
    params.append({QStringLiteral("param3"), lastFileId});
    // Sends lastFileId to the server; no result is read back.
    MC.execute(QStringLiteral("call e1_setUVfiles(:param1, :param2, :param3);"), params);
}

TPtoRecList TDM::getPtoList(const QString &docType, const QString &ptoDef)
{
    // No credentials are sent. Each row gives a pair from its first two columns.
    TResultSet r = MC.open(QStringLiteral("call en2_getptolist(:param1, :param2);"),
                           {{QStringLiteral("param1"), docType}, {QStringLiteral("param2"), ptoDef}});
    TPtoRecList list;
    for (r.first(); !r.eof(); r.next())
        list.append({r.asString(0), r.asString(1)});
    return list;
}

TFileGuidCheck TDM::checkFileGuid(const QString &fileGuid)
{
    ZotraParams params = credentials();
    params.append({QStringLiteral("param3"), fileGuid});
    const TResultSet r = MC.open(QStringLiteral("call en_checkfileguid(:param1, :param2, :param3);"), params);
    TFileGuidCheck check;
    // With no row, the check keeps its default values.
    if (!r.isEmpty()) {
        check.rqId = r.asInt(0);
        check.rqStatus = r.asInt(1);
    }
    return check;
}

TStatus TDM::upload(const QString &sql, ZotraParams params, const TUploadInfo &d, const QByteArray &archive)
{
    // The certificate fields are sent only when the document has certificate data. Otherwise they
    // go as empty strings and zeros.
    const bool cert = d.hasAddCertInfo;
    params.append({{QStringLiteral("cslogin"), UI.uName}, {QStringLiteral("cspass"), UI.uPass},
                   {QStringLiteral("rqPto"), d.selectedPTO}, {QStringLiteral("rqRemark"), d.remark},
                   {QStringLiteral("rqType"), d.docType}, {QStringLiteral("g05"), d.g05},
                   {QStringLiteral("dtGuid"), d.dtGuid},
                   {QStringLiteral("ctGuid"), cert ? d.ctGuid : QString()},
                   {QStringLiteral("csGuid"), cert ? d.csGuid : QString()},
                   {QStringLiteral("ts1Guid"), cert ? d.ts1Guid : QString()},
                   {QStringLiteral("ts2Guid"), cert ? d.ts2Guid : QString()},
                   {QStringLiteral("ptoDept"), cert ? SI.ptoDepartment : QString()},
                   {QStringLiteral("guarantee"), cert ? d.guaranteeNum : QString()},
                   {QStringLiteral("summOf"), cert ? d.summOf : qint64(0)},
                   {QStringLiteral("branchId"), cert ? SI.branchId : 0},
                   {QStringLiteral("rqBlob"), archive}});
    // Errors become a status code instead of a throw; see statusOf.
    return statusOf(sql, params);
}

TStatus TDM::statusOf(const QString &sql, const ZotraParams &params)
{
    TStatus status;
    try {
        const TResultSet r = MC.open(sql, params);
        // The first column is the error code, and an empty answer gives 0.
        status.errCode = r.isEmpty() ? 0 : r.asInt(0);
    } catch (const std::exception &e) {
        // Any std::exception becomes code -98 with its text, so upload callers read failures from
        // the status. Other exception types still propagate.
        status.errCode = -98;
        status.errText = QString::fromUtf8(e.what());
    }
    return status;
}

TStatus TDM::revokeDocument(int existId, const QByteArray &archive)
{
    // Revocation and the EPI update go through statusOf as well, so they report errors the same
    // way uploads do.
    return statusOf(QStringLiteral("call en2_revokeDoc(:cslogin, :cspass, :rqId, :rqBlob, @result);select @result;"),
                    {{QStringLiteral("cslogin"), UI.uName}, {QStringLiteral("cspass"), UI.uPass},
                     {QStringLiteral("rqId"), existId}, {QStringLiteral("rqBlob"), archive}});
}

TStatus TDM::updateEpiDocument(const QString &selectedPTO, int existId, const QByteArray &archive)
{
    return statusOf(QStringLiteral("call en2_updateEpi(:cslogin, :cspass, :rqPto, :rqId, :rqBlob, @result);select @result;"),
                    {{QStringLiteral("cslogin"), UI.uName}, {QStringLiteral("cspass"), UI.uPass},
                     {QStringLiteral("rqPto"), selectedPTO}, {QStringLiteral("rqId"), existId},
                     {QStringLiteral("rqBlob"), archive}});
}

std::optional<QByteArray> TDM::getEpiBlob(int rqId)
{
    const TResultSet r = MC.open(QStringLiteral("call en2_getEpiBlob(:cslogin, :cspass, :rqid);"),
                                 {{QStringLiteral("cslogin"), UI.uName}, {QStringLiteral("cspass"), UI.uPass},
                                  {QStringLiteral("rqid"), rqId}});
    // Unlike fetchFile, there is no busy cursor here and server errors propagate; only an empty
    // answer gives nullopt.
    if (r.isEmpty())
        return std::nullopt;
    return unzipFirst(r.asBytes(0));
}

TRQInfo TDM::getRQInfo(int rqId)
{
    const TResultSet r = MC.open(QStringLiteral("call e_getRQInfo(:param1);"), {{QStringLiteral("param1"), rqId}});
    TRQInfo info;
    // found tells a missing request apart from one with default fields.
    if (!r.isEmpty()) {
        info.found = true;
        info.rqStatus = r.asInt(QStringLiteral("rq_status"));
        info.rqDocGuid = r.asString(QStringLiteral("rq_docguid"));
    }
    return info;
}

TStatus TDM::sendNewDocument(const TUploadInfo &document, const QByteArray &archive)
{
    // A new document also sends its file id and the MAC address read at construction.
    return upload(QStringLiteral("call en6_sendNewDoc(:cslogin, :cspass, :rqPto, :rqFileId, :rqRemark, :rqType, :g05, "
                                 ":dtGuid, :macAddr, :ctGuid, :csGuid, :ts1Guid, :ts2Guid, :ptoDept, :guarantee, :summOf, "
                                 ":branchId, :rqBlob, @result); select @result;"),
                  {{QStringLiteral("rqFileId"), document.fileId}, {QStringLiteral("macAddr"), macAddr}}, document, archive);
}

TStatus TDM::replaceDocument(const TUploadInfo &document, const QByteArray &archive)
{
    // A replacement names the existing request by existId and sends no MAC address.
    return upload(QStringLiteral("call en6_replaceDoc(:cslogin, :cspass, :rqPto, :rqId, :rqRemark, :rqType, :g05, "
                                 ":dtGuid, :ctGuid, :csGuid, :ts1Guid, :ts2Guid, :ptoDept, :guarantee, :summOf, "
                                 ":branchId, :rqBlob, @result); select @result;"),
                  {{QStringLiteral("rqId"), document.existId}}, document, archive);
}

QString TDM::firstText(const QString &sql, const ZotraParams &params)
{
    const TResultSet r = MC.open(sql, params);
    // The first column as text; an empty answer gives an empty string.
    return r.isEmpty() ? QString() : r.asString(0);
}

bool TDM::isIgnoreTransport(const QString &docNumber)
{
    // Only the exact text "1" counts as true; an empty answer is false.
    return firstText(QStringLiteral("call en_getIsIgnoreTransport(:docNumber);"),
                     {{QStringLiteral("docNumber"), docNumber}}) == QStringLiteral("1");
}

bool TDM::checkUnpList(const QString &docGuid, const QString &unpList)
{
    const TResultSet r = MC.open(QStringLiteral("call en_checkUnpList(:docGuid);"), {{QStringLiteral("docGuid"), docGuid}});
    if (r.isEmpty())
        return false;
    // Checks at most the first six columns. contains is a substring test, so a UNP matches
    // anywhere inside unpList.
    for (int i = 0; i < 6 && i < r.columnCount(); ++i) {
        const QString unp = r.asString(i);
        // Empty values are skipped because an empty string is contained in any string.
        if (!unp.isEmpty() && unpList.contains(unp))
            return true;
    }
    return false;
}

QString TDM::getGuaranteeId(const QString &certRegNum)
{
    return firstText(QStringLiteral("call en_getGuaranteeId(:certRegNum);"), {{QStringLiteral("certRegNum"), certRegNum}});
}

QString TDM::getGuaranteeIdClient(const QString &certRegNum)
{
    return firstText(QStringLiteral("call en_getGuaranteeIdClient(:certRegNum);"),
                     {{QStringLiteral("certRegNum"), certRegNum}});
}

TResultSet TDM::getDTList(const QString &searchText)
{
    ZotraParams params = credentials();
    // The search text is sent only from 20 characters on. Shorter text, for example 19 characters,
    // is sent as an empty string.
    params.append({QStringLiteral("param3"), searchText.size() >= 20 ? searchText : QString()});
    return MC.open(QStringLiteral("call e_getDTList(:param1, :param2, :param3);"), params);
}

std::optional<QByteArray> TDM::getCertificateStream()
{
    const TResultSet r = MC.open(QStringLiteral("call en_getcert(:param1, :param2);"), credentials());
    if (r.isEmpty()) {
        // No certificate clears the stored serial, so it never stays behind from an earlier read.
        UI.certSerial.clear();
        return std::nullopt;
    }
    UI.certSerial = r.asString(QStringLiteral("cr_id"));
    // The serial is kept in UI while the certificate bytes are returned to the caller.
    return r.asBytes(QStringLiteral("cr_blob"));
}

TResultSet TDM::getEpiNew(const QString &typed)
{
    ZotraParams params = credentials();
    // The percent sign goes only in front: "1234567" is sent as "%1234567", so the typed
    // characters are matched at the end of the number.
    params.append({QStringLiteral("param3"), QStringLiteral("%") + typed});
    return MC.open(QStringLiteral("call e3_getEpiNew(:param1, :param2, :param3);"), params);
}

void TDM::searchCar(const QString &numberCar)
{
    // The previous result is closed before the new one replaces it. The rows stay in qCSTM rather
    // than being returned.
    qCSTM.close();
    qCSTM = MC.open(QStringLiteral("call en_getCstmByParameters_v2(:p1);"), {{QStringLiteral("p1"), numberCar}});
}
