/*
 * Reaches the test run's private server. It reads the sh-style env file named by ZOTRA_ENV into a
 * name-to-value map. From that map it builds client settings, which use TLS with a checked CA, and
 * an admin connection over the socket. Helpers then insert rows or call server routines through
 * the admin connection: customers, requests, request files, and zip archives made on the server.
 * Most of them return the id of the first column of the result. spoiltClientSettings gives one set
 * of client settings per way a connection should fail. Each function without a map argument reads
 * the env file again.
 */
#include "ZotraTestServer.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace ZotraTestServer {

QMap<QString, QString> env()
{
    return env(qEnvironmentVariable("ZOTRA_ENV"));
}

QMap<QString, QString> env(const QString &path)
{
    QFile f(path);
    // An empty path or a file that cannot be read throws, naming the path in the message.
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("ZOTRA_ENV does not name a readable env file of zotra/start: " + path.toStdString());
    QMap<QString, QString> vars;
    // Only lines like NAME=value, with names in capitals and underscores, are kept. Blank lines
    // and any other lines are skipped.
    static const QRegularExpression line(QStringLiteral("^([A-Z_]+)=(.*)$"));
    for (const QString &l : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const auto m = line.match(l);
        if (!m.hasMatch())
            continue;
        QString v = m.captured(2);
        // Values are single-quoted for sh; a quote inside is written '\''.
        if (v.startsWith(u'\'') && v.endsWith(u'\'') && v.size() >= 2)
            v = v.mid(1, v.size() - 2).replace(QStringLiteral("'\\''"), QStringLiteral("'"));
        // If a name appears twice, the later line wins.
        vars.insert(m.captured(1), v);
    }
    return vars;
}

ZotraConnectionSettings clientSettings()
{
    return clientSettings(env());
}

ZotraConnectionSettings clientSettings(const QMap<QString, QString> &e)
{
    ZotraConnectionSettings s;
    s.host = e.value(QStringLiteral("ZOTRA_HOST"));
    s.port = e.value(QStringLiteral("ZOTRA_PORT")).toInt();
    s.database = e.value(QStringLiteral("ZOTRA_DATABASE"));
    s.account = e.value(QStringLiteral("ZOTRA_ACCOUNT"));
    s.accountPassword = e.value(QStringLiteral("ZOTRA_ACCOUNT_PASSWORD"));
    // The short timeout makes a test fail fast when the server is unreachable.
    s.connectTimeoutSeconds = 5;
    // The tests talk to the server as a careful installation does: TLS, its certificate checked.
    s.caFile = e.value(QStringLiteral("ZOTRA_CA_FILE"));
    s.requireTls = true;
    return s;
}

void connectAdmin(ZotraConnection &admin)
{
    connectAdmin(admin, env());
}

void connectAdmin(ZotraConnection &admin, const QMap<QString, QString> &e)
{
    // The admin connects through the socket with an empty password, using ZOTRA_ADMIN_USER as its
    // account.
    admin.settings.socket = e.value(QStringLiteral("ZOTRA_SOCKET"));
    admin.settings.account = e.value(QStringLiteral("ZOTRA_ADMIN_USER"));
    admin.settings.accountPassword.clear();
    admin.settings.database = e.value(QStringLiteral("ZOTRA_DATABASE"));
    admin.connect();
}

int createCustomer(ZotraConnection &admin, const QString &login, const QString &pass, int entpId)
{
    const ResultSet r = admin.open(QStringLiteral("call zotra_admin.create_customer(:login, :pass, :ep)"),
                                   {{QStringLiteral("login"), login}, {QStringLiteral("pass"), pass}, {QStringLiteral("ep"), entpId}});
    return r.asInt(0);
}

int addDocument(ZotraConnection &admin, int csId, const QString &rqType, int status, bool archived)
{
    // The insert is followed by a select of last_insert_id(), so the result holds the new
    // request's id. The type fills three places, each under its own parameter name. The file GUID
    // is an upper-case uuid with its hyphens removed.
    const ResultSet r = admin.open(
        QStringLiteral("insert into request (cs_id, rq_archived, rq_dateof, rq_fileguid, rq_docguid, rq_remark, rq_status,"
                       " rq_type, dcl_type_new, rq_update) values (:cs, :arch, now(), upper(replace(uuid(), '-', '')),"
                       " uuid(), concat('Т-', :type), :status, :type2, :type3, now(3));"
                       "select last_insert_id()"),
        {{QStringLiteral("cs"), csId}, {QStringLiteral("arch"), archived ? 1 : 0}, {QStringLiteral("type"), rqType}, {QStringLiteral("status"), status}, {QStringLiteral("type2"), rqType}, {QStringLiteral("type3"), rqType}});
    return r.asInt(0);
}

int addFile(ZotraConnection &admin, int rqId, int fType, const QByteArray &blob)
{
    const ResultSet r = admin.open(
        QStringLiteral("insert into rq_file (rq_id, f_type, f_dateof, f_blob) values (:rq, :type, now(), :blob);"
                       "select last_insert_id()"),
        {{QStringLiteral("rq"), rqId}, {QStringLiteral("type"), fType}, {QStringLiteral("blob"), blob}});
    return r.asInt(0);
}

QByteArray serverZip(ZotraConnection &admin, const QString &name, const QByteArray &content)
{
    // The archive is made by the server's zotra_zip function, so tests get exactly the bytes the
    // server produces.
    return admin.open(QStringLiteral("select zotra_zip(:name, :content)"),
                      {{QStringLiteral("name"), name}, {QStringLiteral("content"), content}})
        .asBytes(0);
}

QList<SpoiltSettings> spoiltClientSettings()
{
    // Each entry starts from working settings read from the env file, then has exactly one field
    // spoiled below.
    QList<SpoiltSettings> spoilt {{"closed port", clientSettings()},
                                  {"wrong account password", clientSettings()},
                                  {"unknown database", clientSettings()}};
    spoilt[0].settings.port = 1;
    spoilt[1].settings.accountPassword = QStringLiteral("nope");
    spoilt[2].settings.database = QStringLiteral("nodb");
    return spoilt;
}

} // namespace ZotraTestServer
