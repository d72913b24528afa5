#include "Session.h"

#include "SetupRules.h"
#include "ZotraError.h"
#include "document/CommonUtils.h"
#include "platform/BusyCursor.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/UserPrompts.h"

#include <QCoreApplication>
#include <QLocale>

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

Session::Session() : adapterAddress(getMacAddress()) {}

Session::~Session()
{
    Disconnect();
}

bool Session::Connect()
{
    try {
        if (!connection.isConnected())
            connection.connect();
        return true;
    } catch (const ZotraError &e) {
        ShowError(e.message());
        return false;
    }
}

void Session::Disconnect()
{
    connection.disconnect();
}

void Session::ShowError(const QString &errmsg)
{
    UserPrompts &prompts = UserPrompts::instance();
    if (prompts.isShowing(DMText::connectionErrorCaption))
        return;
    prompts.message(DMText::connectionErrorCaption, DMText::connectionError(connection.settings.host, connection.settings.port, errmsg),
                    UserPrompts::Icon::Error);
}

bool Session::readSetup()
{
    if (!Connect())
        return false;
    const ResultSet row = connection.open(QStringLiteral("call en_getSetup;"));
    if (row.isEmpty())
        return false;
    setup.minVersion = row.asString(QStringLiteral("min_version"));
    setup.maxVersion = row.asString(QStringLiteral("curr_version"));
    setup.isUpdateAvailable = versionSortsBefore(version, setup.maxVersion);
    setup.updateURL = row.asString(QStringLiteral("update_url"));
    setup.certHelpURL = row.asString(QStringLiteral("certmanual_url"));
    setup.helpPhones = row.asString(QStringLiteral("cru_phones"));
    setup.warningPeriod = row.asInt(QStringLiteral("warningPeriod"));
    setup.corrStatus = parseCorrStatus(row.asString(QStringLiteral("corr_status")));
    setup.caCert = row.asBytes(QStringLiteral("cert_root_blob"));
    setup.caCertLength = quint32(setup.caCert.size());

    ResultSet st = connection.open(QStringLiteral("call en_getvorlentstatuses;"));
    // Every login attempt reads the tables again; they are replaced, not appended to.
    statusTypes.clear();
    fileTypes.clear();
    for (st.first(); !st.eof(); st.next()) {
        const int type = st.asInt(QStringLiteral("st_type"));
        const int id = st.asInt(QStringLiteral("st_id"));
        const QString name = st.asString(QStringLiteral("st_name"));
        if (type == 0)
            statusTypes.add(DocumentStatusInfo::createStatusInfo(id, name, st.asString(QStringLiteral("st_msgType")), QString()));
        else if (type == 2)
            fileTypes.add(DocumentStatusInfo::createStatusInfo(id, name, QString(), st.asString(QStringLiteral("st_fileType"))));
    }
    return true;
}

int Session::authorize(const QString &login, const QString &pass, const QString &userWindows)
{
    const ResultSet r = connection.open(QStringLiteral("call en_authorize_3(:p1, :p2, :p3, :p4, :p5);"),
                                 {{QStringLiteral("p1"), login}, {QStringLiteral("p2"), pass},
                                  {QStringLiteral("p3"), version}, {QStringLiteral("p4"), adapterAddress},
                                  {QStringLiteral("p5"), userWindows}});
    if (r.isEmpty())
        return 0;
    user.uName = login;
    user.uPass = pass;
    user.entpId = r.asInt(QStringLiteral("ep_id"));
    user.userId = r.asInt(QStringLiteral("cs_id"));
    user.userBan = r.asInt(QStringLiteral("cs_ban"));
    user.ptoDef = r.asString(QStringLiteral("cs_ptodef"));
    user.ptoDefEk = r.asString(QStringLiteral("cs_ptodefEk"));
    user.restriction = r.asInt(QStringLiteral("cs_restr"));
    user.keySerial = r.asString(QStringLiteral("cs_keyserial"));
    user.docTypes = r.asString(QStringLiteral("ep_doctypes"));
    user.autoDownload = r.asString(QStringLiteral("cs_auto"));
    user.epiKeyEnabled = r.asInt(QStringLiteral("ep_epikey")) == 1;
    user.epiSearchEnabled = user.entpId == 1 && (r.asInt(QStringLiteral("cs_features")) & 1) != 0;
    user.lastMessageId = r.asInt(QStringLiteral("cs_lastmsg"));
    user.entpUnp = r.asString(QStringLiteral("ep_unp"));

    readPermissions();
    readCustomerAgent();
    readMessageTemplates();
    return 1;
}

ZotraParams Session::credentials() const
{
    return {{QStringLiteral("param1"), user.uName}, {QStringLiteral("param2"), user.uPass}};
}

int Session::resultOf(const QString &sql, const ZotraParams &params)
{
    const ResultSet r = connection.open(sql, params);
    return r.isEmpty() ? 0 : r.asInt(0);
}

bool Session::changePass(const QString &oldPass, const QString &newPass)
{
    const int result = resultOf(QStringLiteral("call ed_changepass(:param1, :param2, :param3, @result);select @result;"),
                                {{QStringLiteral("param1"), user.uName}, {QStringLiteral("param2"), oldPass},
                                 {QStringLiteral("param3"), newPass}});
    if (result != 1)
        return false;
    user.uPass = newPass;
    return true;
}

bool Session::changePtoDef(const QString &ptoDef, const QString &ptoDefEK)
{
    ZotraParams params = credentials();
    params.append({QStringLiteral("param3"), ptoDef});
    params.append({QStringLiteral("param4"), ptoDefEK});
    const int result = resultOf(
        QStringLiteral("call en2_changeptodef(:param1, :param2, :param3, :param4, @result);select @result;"), params);
    if (result != 1)
        return false;
    user.ptoDef = ptoDef;
    user.ptoDefEk = ptoDefEK;
    return true;
}

QString Session::systemUserName()
{
    const QString name = currentUserLogin();
    if (name.isEmpty()) {
        UserPrompts::instance().message(DMText::userNameErrorCaption,
                                        DMText::userNameError(QStringLiteral("имя владельца процесса не определено")),
                                        UserPrompts::Icon::Error);
        return QString();
    }
    return QLocale::system().toUpper(name);
}

void Session::readPermissions()
{
    ResultSet r = connection.open(QStringLiteral("call en_getAllPermissions(:cslogin, :cspass)"),
                           {{QStringLiteral("cslogin"), user.uName}, {QStringLiteral("cspass"), user.uPass}});
    PermissionList list;
    const QDate today = QDate::currentDate();
    for (r.first(); !r.eof(); r.next()) {
        Permission p;
        p.docType = r.asString(QStringLiteral("docType"));
        p.subType = r.asString(QStringLiteral("subType"));
        p.contractNum = r.asString(QStringLiteral("contractNum"));
        p.dateOff = r.asDateTime(QStringLiteral("dateOff"));
        p.isBlocked = r.asInt(QStringLiteral("isBlocked")) == 1;
        p.warningOff = r.asInt(QStringLiteral("warningOff")) == 1;
        p.isActive = !p.isBlocked && !(today.startOfDay() > p.dateOff);
        list.permissions.append(p);
    }
    permissionList = list;
}

void Session::readCustomerAgent()
{
    ResultSet r = connection.open(QStringLiteral("call en_getCustomerAgent"));
    CustomerAgentList list;
    for (r.first(); !r.eof(); r.next()) {
        CustomerAgent a;
        a.unp = r.asString(QStringLiteral("unp"));
        list.custom_agent.append(a);
    }
    customerAgents = list;
}

void Session::readMessageTemplates()
{
    ResultSet r = connection.open(QStringLiteral("call en_getMsgTemplates"));
    MessageTemplates list;
    for (r.first(); !r.eof(); r.next())
        list.msg.append({r.asInt(QStringLiteral("id")), r.asString(QStringLiteral("messageText")),
                         r.asString(QStringLiteral("headerText"))});
    templates = list;
}

std::optional<QByteArray> Session::fetchFile(const QString &sql, const ZotraParams &params)
{
    BusyCursor busy;
    QCoreApplication::processEvents();
    try {
        const ResultSet r = connection.open(sql, params);
        if (r.isEmpty())
            return std::nullopt;
        return unzipFirst(r.asBytes(0));
    } catch (...) {
        // A file the server cannot give is no file; the caller decides what to show.
        return std::nullopt;
    }
}

std::optional<QByteArray> Session::getFile(int fileId, bool fromArchive)
{
    ZotraParams params = credentials();
    params.append({QStringLiteral("param3"), fileId});
    return fetchFile(fromArchive ? QStringLiteral("call e_getArchiveFile(:param1, :param2, :param3);")
                                 : QStringLiteral("call e_getfile(:param1, :param2, :param3);"),
                     params);
}

std::optional<QByteArray> Session::getFileCSTM(int fileId)
{
    return fetchFile(QStringLiteral("call e_getArchiveFileALLUser_v2(:p1);"), {{QStringLiteral("p1"), fileId}});
}

std::optional<QByteArray> Session::getLastFile(int rqId, const QString &fTypes, int &fType)
{
    const ResultSet r = connection.open(QStringLiteral("call en_getMaxFileId(:rqId, :fileType);"),
                                 {{QStringLiteral("rqId"), rqId}, {QStringLiteral("fileType"), fTypes}});
    const int fileId = r.isEmpty() ? 0 : r.asInt(0);
    fType = r.isEmpty() ? 0 : r.asInt(1);
    if (fileId <= 0)
        return std::nullopt;
    return getFile(fileId, false);
}

ResultSet Session::getFilesList(int rqId, bool isArchive)
{
    ZotraParams params = credentials();
    params.append({QStringLiteral("param3"), rqId});
    return connection.open(isArchive ? QStringLiteral("call e_getArchiveFileList(:param1, :param2, :param3);")
                             : QStringLiteral("call e_getFilesList(:param1, :param2, :param3);"),
                   params);
}

QDateTime Session::checkCertificateDateOff()
{
    const ResultSet r = connection.open(QStringLiteral("call en_checkCertDateOff(:param1, :param2);"), credentials());
    return r.isEmpty() ? QDateTime() : r.asDateTime(0);
}

ServerMessageList Session::getMessages(int typeFilter, const QDateTime &now)
{
    ServerMessageList list;
    // Outside the trap below: a failing certificate check reaches the caller.
    const QDateTime dateOff = typeFilter == 0 ? checkCertificateDateOff() : QDateTime();
    if (dateOff.isValid() && dateOff < now.addMonths(1)) {
        const bool expired = now > dateOff;
        ServerMessage warning;
        warning.msgType = expired ? 2 : 1;
        warning.msgText = fillTemplate(templates.getMsgText(expired ? 4 : 3),
                                       {{QStringLiteral("%DATEOFF%"), dateOff.toString(QStringLiteral("dd.MM.yyyy"))}});
        warning.msgDateOf = now;
        list.append(warning);
    }
    try {
        ResultSet r = connection.open(QStringLiteral("call en_getMessages(:cslogin, :cspass, :typeFilter, :lastmessages)"),
                               {{QStringLiteral("cslogin"), user.uName}, {QStringLiteral("cspass"), user.uPass},
                                {QStringLiteral("typeFilter"), typeFilter},
                                {QStringLiteral("lastmessages"), user.lastMessageId}});
        for (r.first(); !r.eof(); r.next()) {
            ServerMessage m;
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

QList<InboxFile> Session::getUVfiles()
{
    ResultSet r = connection.open(QStringLiteral("call e1_getUVfiles(:param1, :param2);"), credentials());
    QList<InboxFile> files;
    for (r.first(); !r.eof(); r.next())
        files.append({r.asInt(QStringLiteral("F_ID")), r.asString(QStringLiteral("RQ_FILEGUID"))});
    return files;
}

void Session::setUVfiles(int lastFileId)
{
    ZotraParams params = credentials();
    params.append({QStringLiteral("param3"), lastFileId});
    connection.execute(QStringLiteral("call e1_setUVfiles(:param1, :param2, :param3);"), params);
}

CustomsOfficeList Session::getPtoList(const QString &docType, const QString &ptoDef)
{
    ResultSet r = connection.open(QStringLiteral("call en2_getptolist(:param1, :param2);"),
                           {{QStringLiteral("param1"), docType}, {QStringLiteral("param2"), ptoDef}});
    CustomsOfficeList list;
    for (r.first(); !r.eof(); r.next())
        list.append({r.asString(0), r.asString(1)});
    return list;
}

FileGuidCheck Session::checkFileGuid(const QString &fileGuid)
{
    ZotraParams params = credentials();
    params.append({QStringLiteral("param3"), fileGuid});
    const ResultSet r = connection.open(QStringLiteral("call en_checkfileguid(:param1, :param2, :param3);"), params);
    FileGuidCheck check;
    if (!r.isEmpty()) {
        check.rqId = r.asInt(0);
        check.rqStatus = r.asInt(1);
    }
    return check;
}

ResultStatus Session::upload(const QString &sql, ZotraParams params, const UploadInfo &d, const QByteArray &archive)
{
    const bool cert = d.hasAddCertInfo;
    params.append({{QStringLiteral("cslogin"), user.uName}, {QStringLiteral("cspass"), user.uPass},
                   {QStringLiteral("rqPto"), d.selectedPTO}, {QStringLiteral("rqRemark"), d.remark},
                   {QStringLiteral("rqType"), d.docType}, {QStringLiteral("g05"), d.g05},
                   {QStringLiteral("dtGuid"), d.dtGuid},
                   {QStringLiteral("ctGuid"), cert ? d.ctGuid : QString()},
                   {QStringLiteral("csGuid"), cert ? d.csGuid : QString()},
                   {QStringLiteral("ts1Guid"), cert ? d.ts1Guid : QString()},
                   {QStringLiteral("ts2Guid"), cert ? d.ts2Guid : QString()},
                   {QStringLiteral("ptoDept"), cert ? setup.ptoDepartment : QString()},
                   {QStringLiteral("guarantee"), cert ? d.guaranteeNum : QString()},
                   {QStringLiteral("summOf"), cert ? d.summOf : qint64(0)},
                   {QStringLiteral("branchId"), cert ? setup.branchId : 0},
                   {QStringLiteral("rqBlob"), archive}});
    return statusOf(sql, params);
}

ResultStatus Session::statusOf(const QString &sql, const ZotraParams &params)
{
    ResultStatus status;
    try {
        const ResultSet r = connection.open(sql, params);
        status.errCode = r.isEmpty() ? 0 : r.asInt(0);
    } catch (const std::exception &e) {
        status.errCode = -98;
        status.errText = QString::fromUtf8(e.what());
    }
    return status;
}

ResultStatus Session::revokeDocument(int existId, const QByteArray &archive)
{
    return statusOf(QStringLiteral("call en2_revokeDoc(:cslogin, :cspass, :rqId, :rqBlob, @result);select @result;"),
                    {{QStringLiteral("cslogin"), user.uName}, {QStringLiteral("cspass"), user.uPass},
                     {QStringLiteral("rqId"), existId}, {QStringLiteral("rqBlob"), archive}});
}

ResultStatus Session::updateEpiDocument(const QString &selectedPTO, int existId, const QByteArray &archive)
{
    return statusOf(QStringLiteral("call en2_updateEpi(:cslogin, :cspass, :rqPto, :rqId, :rqBlob, @result);select @result;"),
                    {{QStringLiteral("cslogin"), user.uName}, {QStringLiteral("cspass"), user.uPass},
                     {QStringLiteral("rqPto"), selectedPTO}, {QStringLiteral("rqId"), existId},
                     {QStringLiteral("rqBlob"), archive}});
}

std::optional<QByteArray> Session::getEpiBlob(int rqId)
{
    const ResultSet r = connection.open(QStringLiteral("call en2_getEpiBlob(:cslogin, :cspass, :rqid);"),
                                 {{QStringLiteral("cslogin"), user.uName}, {QStringLiteral("cspass"), user.uPass},
                                  {QStringLiteral("rqid"), rqId}});
    if (r.isEmpty())
        return std::nullopt;
    return unzipFirst(r.asBytes(0));
}

RequestInfo Session::getRQInfo(int rqId)
{
    const ResultSet r = connection.open(QStringLiteral("call e_getRQInfo(:param1);"), {{QStringLiteral("param1"), rqId}});
    RequestInfo info;
    if (!r.isEmpty()) {
        info.found = true;
        info.rqStatus = r.asInt(QStringLiteral("rq_status"));
        info.rqDocGuid = r.asString(QStringLiteral("rq_docguid"));
    }
    return info;
}

ResultStatus Session::sendNewDocument(const UploadInfo &document, const QByteArray &archive)
{
    return upload(QStringLiteral("call en6_sendNewDoc(:cslogin, :cspass, :rqPto, :rqFileId, :rqRemark, :rqType, :g05, "
                                 ":dtGuid, :macAddr, :ctGuid, :csGuid, :ts1Guid, :ts2Guid, :ptoDept, :guarantee, :summOf, "
                                 ":branchId, :rqBlob, @result); select @result;"),
                  {{QStringLiteral("rqFileId"), document.fileId}, {QStringLiteral("macAddr"), adapterAddress}}, document, archive);
}

ResultStatus Session::replaceDocument(const UploadInfo &document, const QByteArray &archive)
{
    return upload(QStringLiteral("call en6_replaceDoc(:cslogin, :cspass, :rqPto, :rqId, :rqRemark, :rqType, :g05, "
                                 ":dtGuid, :ctGuid, :csGuid, :ts1Guid, :ts2Guid, :ptoDept, :guarantee, :summOf, "
                                 ":branchId, :rqBlob, @result); select @result;"),
                  {{QStringLiteral("rqId"), document.existId}}, document, archive);
}

QString Session::firstText(const QString &sql, const ZotraParams &params)
{
    const ResultSet r = connection.open(sql, params);
    return r.isEmpty() ? QString() : r.asString(0);
}

bool Session::isIgnoreTransport(const QString &docNumber)
{
    return firstText(QStringLiteral("call en_getIsIgnoreTransport(:docNumber);"),
                     {{QStringLiteral("docNumber"), docNumber}}) == QStringLiteral("1");
}

bool Session::checkUnpList(const QString &docGuid, const QString &unpList)
{
    const ResultSet r = connection.open(QStringLiteral("call en_checkUnpList(:docGuid);"), {{QStringLiteral("docGuid"), docGuid}});
    if (r.isEmpty())
        return false;
    for (int i = 0; i < 6 && i < r.columnCount(); ++i) {
        const QString unp = r.asString(i);
        if (!unp.isEmpty() && unpList.contains(unp))
            return true;
    }
    return false;
}

QString Session::getGuaranteeId(const QString &certRegNum)
{
    return firstText(QStringLiteral("call en_getGuaranteeId(:certRegNum);"), {{QStringLiteral("certRegNum"), certRegNum}});
}

QString Session::getGuaranteeIdClient(const QString &certRegNum)
{
    return firstText(QStringLiteral("call en_getGuaranteeIdClient(:certRegNum);"),
                     {{QStringLiteral("certRegNum"), certRegNum}});
}

ResultSet Session::getDTList(const QString &searchText)
{
    ZotraParams params = credentials();
    params.append({QStringLiteral("param3"), searchText.size() >= 20 ? searchText : QString()});
    return connection.open(QStringLiteral("call e_getDTList(:param1, :param2, :param3);"), params);
}

std::optional<QByteArray> Session::getCertificateStream()
{
    const ResultSet r = connection.open(QStringLiteral("call en_getcert(:param1, :param2);"), credentials());
    if (r.isEmpty()) {
        user.certSerial.clear();
        return std::nullopt;
    }
    user.certSerial = r.asString(QStringLiteral("cr_id"));
    return r.asBytes(QStringLiteral("cr_blob"));
}

ResultSet Session::getEpiNew(const QString &typed)
{
    ZotraParams params = credentials();
    params.append({QStringLiteral("param3"), QStringLiteral("%") + typed});
    return connection.open(QStringLiteral("call e3_getEpiNew(:param1, :param2, :param3);"), params);
}

void Session::searchCar(const QString &numberCar)
{
    vehicleSearchRows.close();
    vehicleSearchRows = connection.open(QStringLiteral("call en_getCstmByParameters_v2(:p1);"), {{QStringLiteral("p1"), numberCar}});
}
