/*
 * Runs the session's server calls: connecting, reading the setup and status tables, authorizing,
 * loading permissions, representatives and templates, and changing the password or default
 * offices. Each call uses the shared connection and stores its answer in the session's public
 * records. authorize fills user before the follow-up reads, because they send its credentials.
 * Only connect turns errors into a text.
 */
#include "Session.h"

#include "SetupRules.h"
#include "ZotraError.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"

#include <QLocale>

namespace {
constexpr int epiSearchFeature = 1; // bit of cs_features: the preliminary-information search
}

// The adapter address is read once, at construction, and sent with each authorize call.
Session::Session() : adapterAddress(getMacAddress()) {}

Session::~Session()
{
    disconnect();
}

std::optional<QString> Session::connect()
{
    try {
        if (!connection.isConnected())
            connection.connect();
        return std::nullopt;
    } catch (const ZotraError &e) {
        return e.message();
    }
}

void Session::disconnect()
{
    connection.disconnect();
}

bool Session::readSetup()
{
    // connect returns a text only on failure, so any value here means the server is out of reach.
    if (connect())
        return false;
    // Only the first row of the setup answer is read, since the current row starts at 0.
    const ResultSet row = connection.open(QStringLiteral("call en_getSetup;"));
    if (row.isEmpty())
        return false;
    setup.minVersion = row.asString(QStringLiteral("min_version"));
    setup.maxVersion = row.asString(QStringLiteral("curr_version"));
    // An update is offered when the client's version sorts before the server's current one.
    setup.isUpdateAvailable = versionSortsBefore(version, setup.maxVersion);
    setup.updateURL = row.asString(QStringLiteral("update_url"));
    setup.certHelpURL = row.asString(QStringLiteral("certmanual_url"));
    setup.helpPhones = row.asString(QStringLiteral("cru_phones"));
    setup.warningPeriod = row.asInt(QStringLiteral("warningPeriod"));
    setup.corrStatus = parseCorrStatus(row.asString(QStringLiteral("corr_status")));
    setup.caCert = row.asBytes(QStringLiteral("cert_root_blob"));
    // Recorded as the blob's byte size; 0 when the column is empty or NULL.
    setup.caCertLength = quint32(setup.caCert.size());

    ResultSet st = connection.open(QStringLiteral("call en_getvorlentstatuses;"));
    // Every login attempt reads the tables again; they are replaced, not appended to.
    statusTypes.clear();
    fileTypes.clear();
    for (st.first(); !st.eof(); st.next()) {
        const int type = st.asInt(QStringLiteral("st_type"));
        const int id = st.asInt(QStringLiteral("st_id"));
        const QString name = st.asString(QStringLiteral("st_name"));
        // Rows of st_type 0 are document statuses with their message type, rows of 2 are file
        // kinds with their file type; other types are skipped.
        if (type == 0)
            statusTypes.add(DocumentStatusInfo::createStatusInfo(id, name, st.asString(QStringLiteral("st_msgType")), QString()));
        else if (type == 2)
            fileTypes.add(DocumentStatusInfo::createStatusInfo(id, name, QString(), st.asString(QStringLiteral("st_fileType"))));
    }
    return true;
}

int Session::authorize(const QString &login, const QString &pass, const QString &userWindows)
{
    // Each text goes through fieldText with its SessionFields name; the version and the adapter
    // address go as they are.
    const ResultSet r = connection.open(QStringLiteral("call en_authorize_3(:p1, :p2, :p3, :p4, :p5);"),
                                        {{QStringLiteral("p1"), fieldText(login, SessionFields::login)},
                                         {QStringLiteral("p2"), fieldText(pass, SessionFields::password)},
                                         {QStringLiteral("p3"), version},
                                         {QStringLiteral("p4"), adapterAddress},
                                         {QStringLiteral("p5"), fieldText(userWindows, SessionFields::systemUser)}});
    // An empty answer means an unknown login or a wrong password; user keeps its previous values.
    if (r.isEmpty())
        return 0;
    // The typed login and password are stored as given; later calls send them through
    // credentials().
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
    // The search needs both ep_id equal to operatorEnterpriseId and bit 1 of cs_features:
    // cs_features 3 at ep_id 1 enables it, 3 at ep_id 7 does not.
    user.epiSearchEnabled =
        user.entpId == operatorEnterpriseId && (r.asInt(QStringLiteral("cs_features")) & epiSearchFeature) != 0;
    user.lastMessageId = r.asInt(QStringLiteral("cs_lastmsg"));
    user.entpUnp = r.asString(QStringLiteral("ep_unp"));

    // These reads rely on uName and uPass set above, since the permissions call sends them.
    readPermissions();
    readCustomerAgent();
    readMessageTemplates();
    return 1;
}

ZotraParams Session::credentials(const QString &loginName, const QString &passwordName) const
{
    return {{loginName, fieldText(user.uName, SessionFields::login)},
            {passwordName, fieldText(user.uPass, SessionFields::password)}};
}

int Session::resultOf(const QString &sql, const ZotraParams &params)
{
    // The first column of the first row; 0 when it is NULL, not a number, outside int range, or
    // when there is no row.
    return connection.open(sql, params).asNumber(0).value_or(0);
}

bool Session::changePass(const QString &oldPass, const QString &newPass)
{
    const int result = resultOf(QStringLiteral("call ed_changepass(:param1, :param2, :param3, @result);select @result;"),
                                {{QStringLiteral("param1"), fieldText(user.uName, SessionFields::login)},
                                 {QStringLiteral("param2"), fieldText(oldPass, SessionFields::currentPassword)},
                                 {QStringLiteral("param3"), fieldText(newPass, SessionFields::newPassword)}});
    // Only 1 counts as success, and only then does the stored password change, so after a refusal
    // later calls keep sending the old one.
    if (result != 1)
        return false;
    user.uPass = newPass;
    return true;
}

bool Session::changePtoDef(const QString &ptoDef, const QString &ptoDefEK)
{
    ZotraParams params = credentials();
    params.append({QStringLiteral("param3"), fieldText(ptoDef, SessionFields::defaultOffice)});
    params.append({QStringLiteral("param4"), fieldText(ptoDefEK, SessionFields::defaultOfficeEk)});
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
    // Upper-cased by the system locale's rules.
    return name.isEmpty() ? QString() : QLocale::system().toUpper(name);
}

void Session::readPermissions()
{
    ResultSet r = connection.open(QStringLiteral("call en_getAllPermissions(:cslogin, :cspass)"),
                                  credentials(QStringLiteral("cslogin"), QStringLiteral("cspass")));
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
        // Active unless blocked or dateOff lies before the start of today: a dateOff of today at
        // 00:00 still counts, one of yesterday at 23:59 does not.
        p.isActive = !p.isBlocked && !(today.startOfDay() > p.dateOff);
        list.permissions.append(p);
    }
    // The list is built locally and assigned at the end, so a read that throws leaves the previous
    // permissions in place.
    permissionList = list;
}

void Session::readCustomerAgent()
{
    ResultSet r = connection.open(QStringLiteral("call en_getCustomerAgent"));
    CustomerAgentList list;
    for (r.first(); !r.eof(); r.next()) {
        CustomerAgent a;
        // Only the unp column is read; every other field keeps its default.
        a.unp = r.asString(QStringLiteral("unp"));
        list.agents.append(a);
    }
    customerAgents = list;
}

void Session::readMessageTemplates()
{
    ResultSet r = connection.open(QStringLiteral("call en_getMsgTemplates"));
    MessageTemplates list;
    for (r.first(); !r.eof(); r.next())
        list.items.append({r.asInt(QStringLiteral("id")), r.asString(QStringLiteral("messageText")),
                           r.asString(QStringLiteral("headerText"))});
    templates = list;
}
