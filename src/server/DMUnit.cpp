#include "DMUnit.h"

#include "SetupRules.h"
#include "ZotraError.h"
#include "platform/PlatformInfo.h"
#include "platform/UserPrompts.h"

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

TDM::TDM() : macAddr(getMacAddress()) {}

TDM::~TDM()
{
    Disconnect();
}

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
    if (prompts.isShowing(DMText::connectionErrorCaption))
        return;
    prompts.message(DMText::connectionErrorCaption, DMText::connectionError(MC.settings.host, MC.settings.port, errmsg),
                    UserPrompts::Icon::Error);
}

bool TDM::readSetup()
{
    if (!Connect())
        return false;
    const TResultSet setup = MC.open(QStringLiteral("call en_getSetup;"));
    if (setup.isEmpty())
        return false;
    SI.minVersion = setup.asString(QStringLiteral("min_version"));
    SI.maxVersion = setup.asString(QStringLiteral("curr_version"));
    SI.isUpdateAvailable = versionSortsBefore(currVersion, SI.maxVersion);
    SI.updateURL = setup.asString(QStringLiteral("update_url"));
    SI.certHelpURL = setup.asString(QStringLiteral("certmanual_url"));
    SI.helpPhones = setup.asString(QStringLiteral("cru_phones"));
    SI.warningPeriod = setup.asInt(QStringLiteral("warningPeriod"));
    SI.corrStatus = parseCorrStatus(setup.asString(QStringLiteral("corr_status")));
    SI.caCert = setup.asBytes(QStringLiteral("cert_root_blob"));
    SI.caCertLength = quint32(SI.caCert.size());

    TResultSet st = MC.open(QStringLiteral("call en_getvorlentstatuses;"));
    // Every login attempt reads the tables again; they are replaced, not appended to.
    statusTypes.clear();
    messageTypes.clear();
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
    UI.epiSearchEnabled = UI.entpId == 1 && (r.asInt(QStringLiteral("cs_features")) & 1) != 0;
    UI.lastMessageId = r.asInt(QStringLiteral("cs_lastmsg"));
    UI.entpUnp = r.asString(QStringLiteral("ep_unp"));

    readPermissions();
    readCustomerAgent();
    readMessageTemplates();
    return 1;
}

ZotraParams TDM::credentials() const
{
    return {{QStringLiteral("param1"), UI.uName}, {QStringLiteral("param2"), UI.uPass}};
}

int TDM::resultOf(const QString &sql, const ZotraParams &params)
{
    const TResultSet r = MC.open(sql, params);
    return r.isEmpty() ? 0 : r.asInt(0);
}

bool TDM::changePass(const QString &oldPass, const QString &newPass)
{
    const int result = resultOf(QStringLiteral("call ed_changepass(:param1, :param2, :param3, @result);select @result;"),
                                {{QStringLiteral("param1"), UI.uName}, {QStringLiteral("param2"), oldPass},
                                 {QStringLiteral("param3"), newPass}});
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
    if (result != 1)
        return false;
    UI.ptoDef = ptoDef;
    UI.ptoDefEk = ptoDefEK;
    return true;
}

QString TDM::GetUserName_Windows()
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

void TDM::readPermissions()
{
    TResultSet r = MC.open(QStringLiteral("call en_getAllPermissions(:cslogin, :cspass)"),
                           {{QStringLiteral("cslogin"), UI.uName}, {QStringLiteral("cspass"), UI.uPass}});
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
        p.isActive = !p.isBlocked && !(today.startOfDay() > p.dateOff);
        list.permissions.append(p);
    }
    permissionList = list;
}

void TDM::readCustomerAgent()
{
    TResultSet r = MC.open(QStringLiteral("call en_getCustomerAgent"));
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
