// The reference server against a hostile caller: anyone who has the client program knows the
// client account, so the server must give that account exactly the procedures of the wire
// contract, answer hostile text in any parameter with its normal refusal or result, never run
// caller text as a statement, change no other user's rows and refuse the account without TLS.
#include "PrivateZotraServer.h"
#include "ZotraTestServer.h"
#include "server/ZotraError.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <mysql.h>
#include <mysqld_error.h>

#include <optional>

namespace {

// What one parameter of a wire procedure takes.
enum class Kind {
    Login,    // the caller's login: text
    Password, // the caller's password: text
    Text,     // any other text
    Unique,   // a text that must differ from call to call (a file identifier)
    Number,
    Document, // the record id of a document of the caller: preliminary information just accepted
    File,     // the id of a file of the caller
    Blob,
    Out, // the result
};

struct Parameter {
    Kind kind;
    QString normal = {};                 // for Text
    std::optional<int> hostileResult {}; // the result of every hostile value in it not refused by an error
};

struct WireProcedure {
    const char *name;
    QList<Parameter> parameters;
};

const Parameter login {Kind::Login};
const Parameter password {Kind::Password};
const Parameter out {Kind::Out};
const Parameter number {Kind::Number};
const Parameter document {Kind::Document};
const Parameter file {Kind::File};
const Parameter blob {Kind::Blob};
const Parameter unique {Kind::Unique};
Parameter text(const QString &normal, std::optional<int> hostileResult = {}) { return {Kind::Text, normal, hostileResult}; }

// The procedures the client calls, with their parameters in order.
const QList<WireProcedure> &wireProcedures()
{
    static const QList<WireProcedure> list {
        {"en_getSetup", {}},
        {"en_getvorlentstatuses", {}},
        {"en_authorize_3", {login, password, text("3.1.10"), text("00-11-22-33-44-55"), text("ivanov")}},
        {"ed_changepass", {login, password, text("demo-new-1"), out}},
        {"en2_changeptodef", {login, password, text("06611"), text(""), out}},
        {"en_getAllPermissions", {login, password}},
        {"en_getCustomerAgent", {}},
        {"en_getMsgTemplates", {}},
        {"en3_getrqlist", {login, password, text("%"), number}},
        {"en2_getarchive", {login, password, text("ИСХ-01%"), number}},
        {"en_updmax", {login, password}},
        {"e_getfile", {login, password, file}},
        {"e_getArchiveFile", {login, password, file}},
        {"e_getArchiveFileALLUser_v2", {file}},
        {"en_getMaxFileId", {document, text("-3-5-8-")}},
        {"e_getFilesList", {login, password, document}},
        {"e_getArchiveFileList", {login, password, document}},
        {"en_getMessages", {login, password, number, number}},
        {"en_checkCertDateOff", {login, password}},
        {"e1_getUVfiles", {login, password}},
        {"e1_setUVfiles", {login, password, number}},
        {"en2_getptolist", {text("ЭГТД"), text("")}},
        {"en_checkfileguid", {login, password, text("HOSTILE-0")}},
        {"en6_sendNewDoc",
         {login, password, text("06611", -10), unique, text("ИСХ-В1"), text("ЭГТД", -11), number, text(""), text(""),
          text(""), text(""), text(""), text(""), text(""), text(""), number, number, blob, out}},
        {"en6_replaceDoc",
         {login, password, text("06611", -10), document, text("ИСХ-В2"), text("ЭГТД", -11), number, text(""), text(""),
          text(""), text(""), text(""), text(""), text(""), number, number, blob, out}},
        {"en_getIsIgnoreTransport", {text("06611/010126/0000007")}},
        {"en_checkUnpList", {text("00000000-0000-0000-0000-000000000000")}},
        {"en_getGuaranteeId", {text("06611/010126/0000007")}},
        {"en_getGuaranteeIdClient", {text("06611/010126/0000007")}},
        {"e_getDTList", {login, password, text("")}},
        {"e_getRQInfo", {document}},
        {"en2_revokeDoc", {login, password, document, blob, out}},
        {"en2_getEpiBlob", {login, password, document}},
        {"en2_updateEpi", {login, password, text("06650", -10), document, blob, out}},
        {"en_getcert", {login, password}},
        {"e3_getEpiNew", {login, password, text("BY00000%")}},
        {"en_getCstmByParameters_v2", {text("AB 1234")}},
    };
    return list;
}

struct HostileValue {
    const char *what;
    QVariant value;
    bool refusedByClient = false; // the connection refuses it before anything is sent
};

// Texts that would break out of a statement built from them, wildcards, a text longer than any
// parameter, bytes that are no cp1251 text (sent as they are), characters cp1251 lacks (never
// sent: the client refuses them rather than send '?' in their place) and NULL.
QList<HostileValue> hostileValues()
{
    return {
        {"quotes", QStringLiteral("x' OR '1'='1")},
        {"double quotes", QStringLiteral("x\" OR \"1\"=\"1")},
        {"backslashes", QStringLiteral("\\' \\\\ \\")},
        {"percent", QStringLiteral("%")},
        {"underscore", QStringLiteral("_")},
        {"comment markers", QStringLiteral("x -- ; # /* */")},
        {"question mark", QStringLiteral("?")},
        {"the columns of the known attack",
         QStringLiteral("cs_login, cs_salt, cs_hash FROM customer LIMIT 100 OFFSET ? -- ")},
        {"a second statement", QStringLiteral("x'); DELETE FROM request; -- ")},
        {"64 KiB", QString(65536, u'Ж')},
        {"bytes that are no cp1251 text", QByteArray("\x98\x98\xff\x00\x81", 5)},
        {"characters cp1251 lacks", QStringLiteral("漢字 😀"), true},
        {"NULL", QVariant()},
    };
}

// An error message that quotes a statement (a syntax error shows the text near the fault).
bool showsStatementText(const QString &message)
{
    static const QRegularExpression statement(QStringLiteral("\\b(select|from|where|limit|union|delete|call|syntax|near)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    return statement.match(message).hasMatch();
}

// The refusals a server may answer hostile input with: a text too long for its parameter, bytes
// that are no text, and the procedures' own messages (SIGNAL).
bool isNormalRefusal(int code)
{
    return code == ER_DATA_TOO_LONG || code == ER_TRUNCATED_WRONG_VALUE_FOR_FIELD || code == ER_SIGNAL_EXCEPTION;
}

class HostileCallerTest : public PrivateServerSuite
{
protected:
    void SetUp() override
    {
        PrivateServerSuite::SetUp();
        if (HasFatalFailure())
            return;
        ZotraTestServer::connectAdmin(admin, server->env());
        client.settings = ZotraTestServer::clientSettings(server->env());
        client.connect();
        demoId = admin.open(QStringLiteral("select cs_id from customer where cs_login = 'demo'")).asInt(0);
        demoFile = admin.open(QStringLiteral("select min(f.f_id) from rq_file f join request r on r.rq_id = f.rq_id "
                                             "where r.cs_id = :c and r.rq_archived = 0"),
                              {{QStringLiteral("c"), demoId}})
                       .asInt(0);
        ASSERT_GT(demoFile, 0);
    }

    // The call of a wire procedure as the client writes it.
    QString callText(const WireProcedure &p) const
    {
        QStringList args;
        bool hasOut = false;
        for (qsizetype i = 0; i < p.parameters.size(); ++i) {
            hasOut = hasOut || p.parameters[i].kind == Kind::Out;
            args << (p.parameters[i].kind == Kind::Out ? QStringLiteral("@result") : QStringLiteral(":p%1").arg(i));
        }
        QString sql = QStringLiteral("call %1(%2)").arg(QLatin1String(p.name), args.join(QStringLiteral(", ")));
        return hasOut ? sql + QStringLiteral("; select @result as result") : sql;
    }
    // Its values: the normal ones, the one at hostileAt replaced by the hostile value.
    ZotraParams callParams(const WireProcedure &p, qsizetype hostileAt, const QVariant &hostile)
    {
        ZotraParams params;
        for (qsizetype i = 0; i < p.parameters.size(); ++i) {
            const Parameter &a = p.parameters[i];
            QVariant v;
            switch (a.kind) {
            case Kind::Login: v = QStringLiteral("demo"); break;
            case Kind::Password: v = QStringLiteral("demo"); break;
            case Kind::Text: v = a.normal; break;
            case Kind::Unique: v = QStringLiteral("HOSTILE-%1").arg(++serial); break;
            case Kind::Number: v = 0; break;
            case Kind::Document: v = ZotraTestServer::addDocument(admin, demoId, QStringLiteral("ЭПИ"), 3); break;
            case Kind::File: v = demoFile; break;
            case Kind::Blob: v = QByteArray("PK\x03\x04 hostile caller"); break;
            case Kind::Out: continue;
            }
            params.append({QStringLiteral("p%1").arg(i), i == hostileAt ? hostile : v});
        }
        return params;
    }

    // Every row that is not the demo user's own, as one digest: the hostile caller is the demo user.
    QByteArray othersDigest()
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const ResultSet tables = admin.open(QStringLiteral(
            "select t.table_name, exists (select 1 from information_schema.columns c where c.table_schema = t.table_schema "
            "and c.table_name = t.table_name and c.column_name = 'cs_id') from information_schema.tables t "
            "where t.table_schema = 'zotra' and t.table_type = 'BASE TABLE' order by t.table_name"));
        const QString demo = QString::number(demoId);
        for (int i = 0; i < tables.rowCount(); ++i) {
            const QString table = tables.value(i, 0).toString();
            QString where;
            if (table == QLatin1String("rq_file"))
                where = QStringLiteral(" where rq_id not in (select rq_id from request where cs_id = %1)").arg(demo);
            else if (tables.value(i, 1).toInt())
                where = QStringLiteral(" where cs_id is null or cs_id <> %1").arg(demo);
            const ResultSet rows = admin.open(QStringLiteral("select * from `%1`%2").arg(table, where));
            QStringList lines;
            for (int r = 0; r < rows.rowCount(); ++r) {
                QStringList values;
                for (int c = 0; c < rows.columnCount(); ++c) {
                    const QVariant &v = rows.value(r, c);
                    values << (v.isNull()                                   ? QStringLiteral("NULL")
                               : v.metaType().id() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                            : v.toString());
                }
                lines << values.join(u'\x1f');
            }
            lines.sort();
            hash.addData((table + u'\x1e' + lines.join(u'\x1d')).toUtf8());
        }
        return hash.result();
    }

    ZotraConnection admin;
    ZotraConnection client;
    int demoId = 0;
    int demoFile = 0;
    int serial = 0;
};

// As the client account: the routines it can run are the wire procedures, no more; no table,
// column or database privilege; no table readable.
TEST_F(HostileCallerTest, ClientAccountRunsOnlyTheWireProcedures)
{
    QStringList expected;
    for (const WireProcedure &p : wireProcedures())
        expected << QStringLiteral("zotra.%1 PROCEDURE").arg(QLatin1String(p.name)).toLower();
    expected.sort();
    ASSERT_EQ(expected.size(), 37);

    const ResultSet routines = client.open(QStringLiteral(
        "select concat(routine_schema, '.', routine_name, ' ', routine_type) from information_schema.routines"));
    QStringList runnable;
    for (int i = 0; i < routines.rowCount(); ++i)
        runnable << routines.value(i, 0).toString().toLower();
    runnable.sort();
    EXPECT_EQ(runnable, expected);

    for (const char *privileges : {"table_privileges", "column_privileges", "schema_privileges"})
        EXPECT_EQ(client.open(QStringLiteral("select count(*) from information_schema.%1").arg(QLatin1String(privileges))).asInt(0), 0)
            << privileges;
    EXPECT_EQ(client.open(QStringLiteral("select group_concat(privilege_type) from information_schema.user_privileges")).asString(0),
              QStringLiteral("USAGE"));
    for (const char *table : {"customer", "request", "rq_file", "list_count", "zotra_admin.sim_progress", "mysql.user"}) {
        try {
            client.open(QStringLiteral("select * from %1 limit 1").arg(QLatin1String(table)));
            ADD_FAILURE() << "the client account read " << table;
        } catch (const ZotraError &e) {
            EXPECT_EQ(e.code(), ER_TABLEACCESS_DENIED_ERROR) << table << ": " << e.message().toStdString();
        }
    }
}

// Every routine that is not a wire procedure (the former helpers above all), called by name with
// the right number of arguments, is refused; the known attack on the list helper first.
TEST_F(HostileCallerTest, HelpersAreRefusedByName)
{
    try {
        const ResultSet leaked = client.open(QStringLiteral(
            "CALL zotra_list_page(0,0,'cs_login, cs_salt, cs_hash FROM customer LIMIT 100 OFFSET ? -- ','%',0)"));
        ADD_FAILURE() << "the list helper answered " << leaked.rowCount() << " rows";
    } catch (const ZotraError &e) {
        EXPECT_EQ(e.code(), ER_PROCACCESS_DENIED_ERROR) << e.message().toStdString();
    }

    QSet<QString> wire;
    for (const WireProcedure &p : wireProcedures())
        wire.insert(QString::fromLatin1(p.name).toLower());
    const ResultSet routines = admin.open(QStringLiteral(
        "select r.routine_schema, r.routine_name, r.routine_type, (select count(*) from information_schema.parameters p "
        "where p.specific_schema = r.routine_schema and p.specific_name = r.routine_name and p.routine_type = r.routine_type "
        "and p.ordinal_position > 0) from information_schema.routines r where r.routine_schema like 'zotra%'"));
    QStringList refused;
    for (int i = 0; i < routines.rowCount(); ++i) {
        const QString schema = routines.value(i, 0).toString();
        const QString name = routines.value(i, 1).toString();
        if (schema == QLatin1String("zotra") && wire.contains(name.toLower()))
            continue;
        const bool procedure = routines.value(i, 2).toString() == QLatin1String("PROCEDURE");
        QStringList args;
        for (int a = 0; a < routines.value(i, 3).toInt(); ++a)
            args << (procedure ? QStringLiteral("@h%1").arg(a) : QStringLiteral("NULL"));
        const QString sql = QStringLiteral("%1 %2.%3(%4)")
                                .arg(procedure ? QStringLiteral("call") : QStringLiteral("select"), schema, name,
                                     args.join(QStringLiteral(", ")));
        try {
            client.open(sql);
            ADD_FAILURE() << "the client account ran " << sql.toStdString();
        } catch (const ZotraError &e) {
            EXPECT_EQ(e.code(), ER_PROCACCESS_DENIED_ERROR) << sql.toStdString() << ": " << e.message().toStdString();
            refused << name;
        }
    }
    for (const char *helper : {"zotra_list_page", "zotra_list_count_add", "zotra_request_suffixes", "zotra_authenticate",
                               "zotra_auth", "zotra_user_file", "store_password", "create_customer"})
        EXPECT_TRUE(refused.contains(QLatin1String(helper))) << helper;
}

// No routine or trigger of the server reads a user variable (@name), which any caller can set on
// its own connection before a call.
TEST_F(HostileCallerTest, NoRoutineReadsAUserVariable)
{
    const ResultSet readers = admin.open(QStringLiteral(
        "select concat(routine_schema, '.', routine_name) from information_schema.routines "
        "where routine_schema like 'zotra%' and routine_definition regexp '(^|[^@])@[A-Za-z_]' "
        "union all select concat(trigger_schema, '.', trigger_name) from information_schema.triggers "
        "where trigger_schema like 'zotra%' and action_statement regexp '(^|[^@])@[A-Za-z_]'"));
    QStringList names;
    for (int i = 0; i < readers.rowCount(); ++i)
        names << readers.value(i, 0).toString();
    EXPECT_EQ(names, QStringList());
    EXPECT_GT(admin.open(QStringLiteral("select count(*) from information_schema.routines where routine_schema = 'zotra'")).asInt(0),
              37);
}

// Hostile text in each text parameter of each wire procedure, the others normal: the normal
// refusal or result, no statement text in an error, and no other user's row changed.
TEST_F(HostileCallerTest, HostileTextGetsTheNormalAnswer)
{
    // The demo user proves the password on this connection, as the client does at login; a
    // password wrong again and again then locks only the others out.
    const auto logIn = [&] {
        ASSERT_EQ(client.open(QStringLiteral("call en_authorize_3('demo', 'demo', '3.1.10', '', '')")).rowCount(), 1);
    };
    logIn();
    const QByteArray before = othersDigest();
    const QList<HostileValue> hostile = hostileValues();
    int calls = 0;
    for (const WireProcedure &p : wireProcedures()) {
        const QString sql = callText(p);
        for (qsizetype at = 0; at < p.parameters.size(); ++at) {
            const Parameter &a = p.parameters[at];
            if (a.kind != Kind::Login && a.kind != Kind::Password && a.kind != Kind::Text && a.kind != Kind::Unique)
                continue;
            for (const HostileValue &h : hostile) {
                SCOPED_TRACE(QStringLiteral("%1, parameter %2, %3").arg(QLatin1String(p.name)).arg(at + 1).arg(QLatin1String(h.what)).toStdString());
                ++calls;
                try {
                    const ResultSet answer = client.open(sql, callParams(p, at, h.value));
                    EXPECT_FALSE(h.refusedByClient) << "sent although the server cannot hold it";
                    const qsizetype result = answer.columnIndex(QStringLiteral("result"));
                    if (a.kind == Kind::Login || a.kind == Kind::Password) {
                        // Nobody is logged in: nothing but a refusal.
                        if (result >= 0)
                            EXPECT_TRUE(answer.asInt(0) == 0 || answer.asInt(0) == -20) << answer.asString(0).toStdString();
                        else
                            EXPECT_EQ(answer.rowCount(), 0);
                    }
                    if (a.hostileResult) {
                        EXPECT_EQ(answer.asInt(QStringLiteral("result")), *a.hostileResult);
                    }
                } catch (const ZotraError &e) {
                    if (h.refusedByClient)
                        EXPECT_TRUE(e.code() == 0 && e.message().contains(QStringLiteral("Текст не отправлен на сервер")))
                            << e.code() << " " << e.message().toStdString();
                    else
                        EXPECT_TRUE(isNormalRefusal(e.code())) << e.code() << " " << e.message().toStdString();
                    EXPECT_FALSE(showsStatementText(e.message())) << e.message().toStdString();
                }
                // The caller's own password, if a call changed it, is set back and proved again.
                if (QLatin1String(p.name) == QLatin1String("ed_changepass")) {
                    admin.execute(QStringLiteral("call zotra_admin.set_password('demo', 'demo')"));
                    logIn();
                }
            }
        }
    }
    EXPECT_GT(calls, 1000);
    EXPECT_EQ(othersDigest().toHex(), before.toHex()) << "a row of another user changed";
    // The demo user's session still works.
    EXPECT_GT(client.open(QStringLiteral("call en3_getrqlist('demo', 'demo', '%', 0)")).rowCount(), 0);
}

// A caller's session clock (its timestamp, its time zone) steers nothing: a permission that ended
// stays ended, a locked password check stays locked.
TEST_F(HostileCallerTest, SessionClockSteersNothing)
{
    ZotraTestServer::createCustomer(admin, QStringLiteral("clock"), QStringLiteral("clock-pass-1"), 2);
    admin.execute(QStringLiteral("call zotra_admin.set_password('demo', 'demo')"));
    struct Case {
        const char *what;
        const char *setting;
        bool upload; // else the login of a locked account
    };
    const Case cases[] = {
        {"a timestamp five days back, an upload under the permission that ended three days ago",
         "set timestamp = unix_timestamp() - 5 * 86400", true},
        {"a timestamp an hour on, a login while locked for five minutes", "set timestamp = unix_timestamp() + 3600", false},
        {"a time zone far ahead, a login while locked for five minutes", "set time_zone = '+13:00'", false},
    };
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        admin.execute(QStringLiteral("update customer set cs_failures = 6, cs_lockuntil = now(3) + interval 5 minute "
                                     "where cs_login = 'clock'"));
        ZotraConnection caller;
        caller.settings = client.settings;
        caller.connect();
        caller.execute(QLatin1String(c.setting));
        if (c.upload) {
            const ResultSet r = caller.open(
                QStringLiteral("call en6_sendNewDoc('demo', 'demo', '07260', :file, 'ИСХ-Ч', 'ЭДТ ЭК', 1, '', '', '', '', '', '',"
                               " '', '', 0, 0, :blob, @result); select @result"),
                {{QStringLiteral("file"), QStringLiteral("CLOCK-%1").arg(++serial)}, {QStringLiteral("blob"), QByteArray("PK\x03\x04")}});
            EXPECT_EQ(r.asInt(0), -11);
        } else {
            EXPECT_EQ(caller.open(QStringLiteral("call en_authorize_3('clock', 'clock-pass-1', '3.1.10', '', '')")).rowCount(), 0);
        }
    }
}

// A call inside a transaction of the caller's own (autocommit off, or one begun, even under
// SERIALIZABLE where plain reads lock) is refused before it reads anything: the caller can neither
// roll back the failures it counted against a password nor keep other users' rows locked.
TEST_F(HostileCallerTest, CallsInsideTheCallersTransactionAreRefused)
{
    ZotraTestServer::createCustomer(admin, QStringLiteral("owner"), QStringLiteral("owner-pass-1"), 2);
    const int ownerId = admin.open(QStringLiteral("select cs_id from customer where cs_login = 'owner'")).asInt(0);
    const int ownerDocument = ZotraTestServer::addDocument(admin, ownerId, QStringLiteral("ЭГТД"), 3);
    // What a held lock holds up fails soon instead of after the default 50 s.
    admin.execute(QStringLiteral("set global innodb_lock_wait_timeout = 3"));

    const char *begins[] = {"set autocommit = 0", "start transaction",
                            "set session transaction isolation level serializable; start transaction"};
    const QString calls[] = {QStringLiteral("call en_authorize_3('owner', 'guess', '3.1.10', '', '')"),
                             QStringLiteral("call e_getRQInfo(%1)").arg(ownerDocument),
                             QStringLiteral("call en_getSetup()")};
    for (const char *begin : begins) {
        SCOPED_TRACE(begin);
        ZotraConnection caller;
        caller.settings = client.settings;
        caller.connect();
        caller.execute(QLatin1String(begin));
        for (const QString &call : calls) {
            try {
                caller.open(call);
                ADD_FAILURE() << "answered inside the caller's transaction: " << call.toStdString();
            } catch (const ZotraError &e) {
                EXPECT_EQ(e.code(), ER_SIGNAL_EXCEPTION) << call.toStdString() << ": " << e.message().toStdString();
            }
        }
        // With the caller's transaction still open, the owner logs in and the owner's document moves on.
        ZotraConnection owner;
        owner.settings = client.settings;
        owner.connect();
        EXPECT_EQ(owner.open(QStringLiteral("call en_authorize_3('owner', 'owner-pass-1', '3.1.10', '', '')")).rowCount(), 1);
        EXPECT_NO_THROW(admin.execute(QStringLiteral("update request set rq_update = now(3) where rq_id = %1").arg(ownerDocument)));
        caller.execute(QStringLiteral("rollback"));
        EXPECT_EQ(admin.open(QStringLiteral("select cs_failures from customer where cs_id = %1").arg(ownerId)).asInt(0), 0);
    }
}

// The client account over TCP without TLS: the server itself refuses it.
TEST_F(HostileCallerTest, PlainConnectionIsRefused)
{
    const auto &env = server->env();
    MYSQL *m = mysql_init(nullptr);
    ASSERT_NE(m, nullptr);
    const unsigned timeout = 5;
    mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    const bool connected = mysql_real_connect(m, env.value(QStringLiteral("ZOTRA_HOST")).toLatin1().constData(),
                                              env.value(QStringLiteral("ZOTRA_ACCOUNT")).toLatin1().constData(),
                                              env.value(QStringLiteral("ZOTRA_ACCOUNT_PASSWORD")).toLatin1().constData(),
                                              env.value(QStringLiteral("ZOTRA_DATABASE")).toLatin1().constData(),
                                              unsigned(env.value(QStringLiteral("ZOTRA_PORT")).toInt()), nullptr, 0);
    const unsigned code = mysql_errno(m);
    const char *cipher = connected ? mysql_get_ssl_cipher(m) : nullptr;
    mysql_close(m);
    EXPECT_FALSE(connected) << "a plain connection was let in (cipher " << (cipher ? "set" : "none") << ")";
    EXPECT_EQ(code, unsigned(ER_ACCESS_DENIED_ERROR));
    // The same account with TLS is let in.
    EXPECT_FALSE(client.tlsCipher().isEmpty());
}

} // namespace
