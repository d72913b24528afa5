/*
 * Talks to the server through the MySQL C client library. connect sets the timeout and the cp1251
 * character set, and unless a socket is used or verification is off, it enforces TLS with server
 * verification. open checks the parameter texts, connects on demand and hands the text to run. run
 * splits the text with parseSqlText, prepares each statement, binds the named parameters through
 * bindParam and reads the results with readResultSet, keeping the first result set of the last
 * statement that yields one. Texts travel as windows-1251 both ways, and open retries once after a
 * lost connection, only when nothing was sent.
 */
#include "ZotraConnection.h"

#include "SqlText.h"
#include "ZotraError.h"
#include "platform/FaultStep.h"
#include "platform/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <mysql.h>
#include <errmsg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The text in the connection's character set; nullopt when it holds a character the set lacks.
std::optional<QByteArray> encodedForWire(const QString &s)
{
    // hasError reports a character the encoder could not map; that alone decides refusal, and the
    // partial bytes are discarded.
    QStringEncoder enc("windows-1251");
    QByteArray bytes = enc.encode(s);
    if (enc.hasError())
        return std::nullopt;
    return bytes;
}

// A text that must reach the server as written, named for the message when it cannot.
QByteArray toWire(const QString &s, const QString &field)
{
    if (std::optional<QByteArray> bytes = encodedForWire(s))
        return *bytes;
    // The message lists each offending character once.
    throw ZotraError(0, unencodableTextMessage(field, charactersOutsideConnectionCharset(s)));
}

// A text parameter (FieldText or any other value sent as text) in the connection's character set;
// refused, naming its field or else the parameter, when it holds a character the set lacks.
QByteArray textToWire(const QString &name, const QVariant &v)
{
    // A FieldText carries its own field name for the message; any other value is named ":name", as
    // it appears in the statement text.
    if (v.metaType() == QMetaType::fromType<FieldText>()) {
        const FieldText t = v.value<FieldText>();
        return toWire(t.text, t.field);
    }
    return toWire(v.toString(), QLatin1Char(':') + name);
}

// The connection settings as the client's settings file names them, for the message.
QString settingName(const char *key) { return QStringLiteral("[Server] ") + QLatin1String(key); }

// "call:<procedure>" for a text that calls one, else "sql": the step a test can name.
QByteArray faultStepOf(const QString &sql)
{
    // Finds the first "call " in any case and takes the letters, digits and underscores after it.
    // "CALL en_x(:a)" gives "call:en_x".
    const qsizetype at = sql.indexOf(QLatin1String("call "), 0, Qt::CaseInsensitive);
    if (at < 0)
        return QByteArrayLiteral("sql");
    qsizetype end = at + 5;
    while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_'))
        ++end;
    return "call:" + sql.mid(at + 5, end - at - 5).toLatin1();
}

QString fromWire(const char *data, qsizetype size)
{
    // Error texts, column names and text values from the server are decoded with the same
    // windows-1251 set that connect asks for.
    QStringDecoder dec("windows-1251");
    return dec.decode(QByteArrayView(data, size));
}

QString fromWire(const char *text) { return fromWire(text, qsizetype(std::strlen(text))); }

// On an established TLS session a dropped connection shows as a TLS error (2026).
bool isLostConnection(int code)
{
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == CR_SSL_CONNECTION_ERROR;
}

// kindOf treats a column with this character-set number as bytes rather than text.
constexpr unsigned binaryCharset = 63;

// Where the system keeps the certificate authorities it trusts (hashed names, as OpenSSL looks them up).
constexpr const char *systemAuthorities = "/etc/ssl/certs";

// Says which check of the secured connection failed and which setting decides it, beside the
// library's own words.
QString tlsFailureText(const ZotraConnectionSettings &settings, const QString &libraryText)
{
    // The library's message is matched by lower-cased phrases, and the first match wins. The order
    // is: TLS not offered, then host name mismatch, then any other certificate or verify failure,
    // else a general hint naming both requirements.
    const QString head = QStringLiteral("Защищенное соединение (TLS) с сервером %1 не установлено: ").arg(settings.host);
    // Which trust sources the message names depends on whether CAFile is set.
    const QString authorities = settings.caFile.isEmpty()
                                    ? QStringLiteral("системными корневыми сертификатами (свой корневой сертификат сервера указывается "
                                                     "параметром CAFile в разделе [Server] файла настроек)")
                                    : QStringLiteral("ни системными корневыми сертификатами, ни корневым сертификатом из файла %1 "
                                                     "(параметр CAFile в разделе [Server] файла настроек)")
                                          .arg(settings.caFile);
    const QString lower = libraryText.toLower();
    QString reason;
    if (lower.contains(QLatin1String("does not support")) || lower.contains(QLatin1String("not support ssl"))
        || lower.contains(QLatin1String("ssl is required")))
        reason = QStringLiteral("сервер не предлагает TLS. Соединение без TLS, без проверки сервера, разрешает "
                                "только параметр RequireTLS=0 в разделе [Server] файла настроек.");
    else if (lower.contains(QLatin1String("validation of ssl server certificate failed"))
             || lower.contains(QLatin1String("hostname")) || lower.contains(QLatin1String("host name")))
        reason = QStringLiteral("сертификат сервера выдан не на имя %1 (параметр Host в разделе [Server] файла "
                                "настроек должен совпадать с именем в сертификате).")
                     .arg(settings.host);
    else if (lower.contains(QLatin1String("certificate")) || lower.contains(QLatin1String("verify")))
        reason = QStringLiteral("сертификат сервера не подтвержден %1.").arg(authorities);
    else
        reason = QStringLiteral("сервер должен поддерживать TLS и предъявить сертификат на имя %1, подтвержденный "
                                "%2; без проверки соединяет только параметр RequireTLS=0 в разделе [Server].")
                     .arg(settings.host, authorities);
    // The library's own text stays at the end, in parentheses.
    return head + reason + QStringLiteral(" (") + libraryText + QLatin1Char(')');
}

// These closers let unique_ptr free statements and results on every path, including the throws
// from stmtFail.
struct StmtCloser {
    void operator()(MYSQL_STMT *s) const { mysql_stmt_close(s); }
};
using StmtPtr = std::unique_ptr<MYSQL_STMT, StmtCloser>;

struct ResCloser {
    void operator()(MYSQL_RES *r) const { mysql_free_result(r); }
};
using ResPtr = std::unique_ptr<MYSQL_RES, ResCloser>;

// Statement calls report their errors on the statement handle, so the code and text are read there
// and not from the connection.
[[noreturn]] void stmtFail(MYSQL_STMT *s)
{
    throw ZotraError(int(mysql_stmt_errno(s)), fromWire(mysql_stmt_error(s)));
}

// Storage behind the MYSQL_BIND of one parameter.
struct ParamBuffer {
    // Each bind points into these members, so the buffers must stay alive and in place until
    // execute; run keeps them in a vector that is sized once and never grown.
    QByteArray bytes;
    long long integer = 0;
    double real = 0;
    MYSQL_TIME time {};
    unsigned long length = 0;
};

void bindParam(MYSQL_BIND &b, ParamBuffer &buf, const QString &name, const QVariant &v)
{
    // Zeroing first leaves is_null, length and is_unsigned cleared for every kind that does not
    // set them.
    std::memset(&b, 0, sizeof b);
    if (!v.isValid() || v.isNull()) {
        // A null text still goes as an empty text: the procedures compare, they do not test for NULL.
        if (v.metaType().id() == QMetaType::QString) {
            // QByteArray("") gives a real pointer for the buffer while the length is zero.
            buf.bytes = QByteArray("");
            buf.length = 0;
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = buf.bytes.data();
            b.length = &buf.length;
            return;
        }
        // Any other null or invalid value goes as SQL NULL.
        b.buffer_type = MYSQL_TYPE_NULL;
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // All these integer types widen into one 64-bit buffer, and bool goes as 0 or 1.
        buf.integer = v.toLongLong();
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &buf.integer;
        return;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Unsigned 64-bit values are stored bit for bit and flagged unsigned, so 2^64-1 is not
        // read by the server as -1.
        buf.integer = static_cast<long long>(v.toULongLong());
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.is_unsigned = 1;
        b.buffer = &buf.integer;
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        buf.real = v.toDouble();
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &buf.real;
        return;
    case QMetaType::QByteArray:
        buf.bytes = v.toByteArray();
        buf.length = static_cast<unsigned long>(buf.bytes.size());
        b.buffer_type = MYSQL_TYPE_BLOB;
        b.buffer = buf.bytes.data();
        // length and buffer_length both hold the byte count of the value.
        b.buffer_length = buf.length;
        b.length = &buf.length;
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // A QDate goes as midnight of that day, and milliseconds become microseconds in
        // second_part, so 250 ms gives 250000.
        const QDateTime dt = v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        const QDate d = dt.date();
        const QTime t = dt.time();
        buf.time.year = unsigned(d.year());
        buf.time.month = unsigned(d.month());
        buf.time.day = unsigned(d.day());
        buf.time.hour = unsigned(t.hour());
        buf.time.minute = unsigned(t.minute());
        buf.time.second = unsigned(t.second());
        buf.time.second_part = static_cast<unsigned long>(t.msec()) * 1000;
        buf.time.time_type = MYSQL_TIMESTAMP_DATETIME;
        b.buffer_type = MYSQL_TYPE_DATETIME;
        b.buffer = &buf.time;
        return;
    }
    default:
        // Every other type, QString and FieldText included, goes as windows-1251 text through
        // textToWire, which throws on a character that set lacks.
        buf.bytes = textToWire(name, v);
        buf.length = static_cast<unsigned long>(buf.bytes.size());
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = buf.bytes.data();
        b.buffer_length = buf.length;
        b.length = &buf.length;
        return;
    }
}

enum class ColumnKind { Integer,
                        Unsigned,
                        Real,
                        Time,
                        Text,
                        Bytes };

// Integer columns keep their signedness from UNSIGNED_FLAG, so large unsigned values come back
// unchanged. DECIMAL and NEWDECIMAL are fetched as double.
ColumnKind kindOf(const MYSQL_FIELD &f)
{
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return (f.flags & UNSIGNED_FLAG) ? ColumnKind::Unsigned : ColumnKind::Integer;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return ColumnKind::Real;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_NEWDATE:
        return ColumnKind::Time;
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_GEOMETRY:
        return ColumnKind::Bytes;
    default:
        // Strings, blobs and the other remaining types are text unless the column's character set
        // is binary, so BLOB and VARBINARY columns come back as bytes.
        return f.charsetnr == binaryCharset ? ColumnKind::Bytes : ColumnKind::Text;
    }
}

// Storage behind the MYSQL_BIND of one result column.
struct ColumnBuffer {
    ColumnKind kind = ColumnKind::Text;
    std::vector<char> bytes;
    long long integer = 0;
    double real = 0;
    MYSQL_TIME time {};
    unsigned long length = 0;
    // isNull, error and length are rewritten by every fetch, through the pointers readResultSet
    // sets in the binds.
    my_bool isNull = 0;
    my_bool error = 0;
};

QVariant columnValue(const ColumnBuffer &c)
{
    if (c.isNull)
        return QVariant();
    switch (c.kind) {
    case ColumnKind::Integer:
        return QVariant(qlonglong(c.integer));
    case ColumnKind::Unsigned:
        return QVariant(qulonglong(static_cast<unsigned long long>(c.integer)));
    case ColumnKind::Real:
        return QVariant(c.real);
    case ColumnKind::Time: {
        const MYSQL_TIME &t = c.time;
        if (t.time_type == MYSQL_TIMESTAMP_TIME)
            return QVariant(QDateTime(QDate(1899, 12, 30), QTime(int(t.hour), int(t.minute), int(t.second))));
        // An all-zero date such as 0000-00-00 becomes a null QDateTime rather than an invalid
        // date.
        if (t.year == 0 && t.month == 0 && t.day == 0)
            return QVariant(QDateTime());
        return QVariant(QDateTime(QDate(int(t.year), int(t.month), int(t.day)),
                                  QTime(int(t.hour), int(t.minute), int(t.second), int(t.second_part / 1000))));
    }
    case ColumnKind::Bytes:
        // c.length bounds the value, not the buffer size, because the buffer is sized for the
        // longest value in the column.
        return QVariant(QByteArray(c.bytes.data(), qsizetype(c.length)));
    case ColumnKind::Text:
        return QVariant(fromWire(c.bytes.data(), qsizetype(c.length)));
    }
    return QVariant();
}

// Reads the current result set of an executed statement completely.
ResultSet readResultSet(MYSQL_STMT *stmt)
{
    // run calls this only when the statement reports fields, so missing metadata is an error.
    ResPtr meta(mysql_stmt_result_metadata(stmt));
    if (!meta)
        stmtFail(stmt);
    // Storing the whole result on the client first is what fills max_length and num_rows, which
    // are used below.
    if (mysql_stmt_store_result(stmt))
        stmtFail(stmt);
    const unsigned n = mysql_num_fields(meta.get());
    MYSQL_FIELD *fields = mysql_fetch_fields(meta.get());
    QStringList names;
    std::vector<ColumnBuffer> cols(n);
    std::vector<MYSQL_BIND> binds(n);
    for (unsigned i = 0; i < n; ++i) {
        names.append(fromWire(fields[i].name, qsizetype(fields[i].name_length)));
        ColumnBuffer &c = cols[i];
        MYSQL_BIND &b = binds[i];
        std::memset(&b, 0, sizeof b);
        c.kind = kindOf(fields[i]);
        b.is_null = &c.isNull;
        b.error = &c.error;
        b.length = &c.length;
        switch (c.kind) {
        case ColumnKind::Integer:
        case ColumnKind::Unsigned:
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.is_unsigned = c.kind == ColumnKind::Unsigned;
            b.buffer = &c.integer;
            break;
        case ColumnKind::Real:
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &c.real;
            break;
        case ColumnKind::Time:
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &c.time;
            break;
        case ColumnKind::Text:
        case ColumnKind::Bytes:
            // max_length is known after store_result (STMT_ATTR_UPDATE_MAX_LENGTH).
            c.bytes.resize(std::max<unsigned long>(fields[i].max_length, 1));
            b.buffer_type = c.kind == ColumnKind::Bytes ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
            b.buffer = c.bytes.data();
            b.buffer_length = static_cast<unsigned long>(c.bytes.size());
            break;
        }
    }
    // A result without columns has nothing to bind, but its rows are still drained by fetch.
    if (n > 0 && mysql_stmt_bind_result(stmt, binds.data()))
        stmtFail(stmt);
    QList<QVariantList> rows;
    rows.reserve(qsizetype(mysql_stmt_num_rows(stmt)));
    for (;;) {
        const int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA)
            break;
        // Fetch returns 1 on error, MYSQL_NO_DATA at the end and MYSQL_DATA_TRUNCATED when some
        // column did not fit; truncation is handled column by column below.
        if (rc == 1)
            stmtFail(stmt);
        QVariantList row;
        row.reserve(n);
        for (unsigned i = 0; i < n; ++i) {
            ColumnBuffer &c = cols[i];
            if (rc == MYSQL_DATA_TRUNCATED && c.error && !c.isNull
                && (c.kind == ColumnKind::Text || c.kind == ColumnKind::Bytes) && c.length > c.bytes.size()) {
                // Not expected after max_length, but a value must never come back cut short.
                c.bytes.resize(c.length);
                // A copy of the bind, pointed at the enlarged buffer, fetches just this column
                // again from offset 0. The main binds are then rebound so that later rows use the
                // larger size.
                MYSQL_BIND one = binds[i];
                one.buffer = c.bytes.data();
                one.buffer_length = c.length;
                if (mysql_stmt_fetch_column(stmt, &one, i, 0))
                    stmtFail(stmt);
                binds[i].buffer = c.bytes.data();
                binds[i].buffer_length = c.length;
                mysql_stmt_bind_result(stmt, binds.data());
            }
            row.append(columnValue(c));
        }
        rows.append(std::move(row));
    }
    return ResultSet(std::move(names), std::move(rows));
}

} // namespace

// Each distinct code point is tested on its own and kept once, in order of first appearance, so
// "x漢y漢" gives "漢".
QString charactersOutsideConnectionCharset(const QString &text)
{
    QString outside;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (!outside.contains(one) && !encodedForWire(one))
            outside += one;
    }
    return outside;
}

QString unencodableTextMessage(const QString &field, const QString &characters)
{
    return QStringLiteral("Поле \"%1\" содержит символы, которых нет в кодировке windows-1251, в которой сервер "
                          "принимает текст: \"%2\". Текст не отправлен на сервер; замените эти символы.")
        .arg(field, characters);
}

ZotraConnection::~ZotraConnection()
{
    disconnect();
}

// Reads the code and the decoded text from the connection handle and always throws.
void ZotraConnection::fail()
{
    const int code = int(mysql_errno(m_mysql));
    const QString text = fromWire(mysql_error(m_mysql));
    throw ZotraError(code, text);
}

void ZotraConnection::connect()
{
    // Any earlier handle is closed first, so connect also serves to reconnect.
    disconnect();
    MYSQL *m = mysql_init(nullptr);
    if (!m)
        throw ZotraError(CR_OUT_OF_MEMORY, QStringLiteral("Недостаточно памяти для соединения"));
    const unsigned timeout = unsigned(settings.connectTimeoutSeconds);
    mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    // cp1251 here must agree with the windows-1251 used to encode and decode every text.
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "cp1251");
    // Each setting must encode in windows-1251, and a failing one is named as in the settings
    // file, e.g. "[Server] Host".
    const QByteArray host = toWire(settings.host, settingName("Host"));
    const QByteArray user = toWire(settings.account, settingName("Account"));
    const QByteArray pass = toWire(settings.accountPassword, settingName("AccountPassword"));
    const QByteArray db = toWire(settings.database, settingName("Database"));
    // The socket path is a file name, so it is taken in the local 8-bit encoding and not in
    // windows-1251.
    const QByteArray sock = settings.socket.toLocal8Bit();
    const bool viaSocket = !settings.socket.isEmpty();
    // A socket connection is local, so server verification applies only over the network.
    const bool verify = settings.verifiesServer() && !viaSocket;
    const QByteArray caFile = QFile::encodeName(settings.caFile);
    if (verify) {
        // An unreadable CAFile is reported before connecting, with its own message instead of the
        // library's.
        if (!caFile.isEmpty() && !QFileInfo(settings.caFile).isReadable()) {
            mysql_close(m);
            throw ZotraError(CR_SSL_CONNECTION_ERROR,
                             QStringLiteral("Защищенное соединение (TLS) с сервером %1 не установлено: файл корневого "
                                            "сертификата %2 (параметр CAFile в разделе [Server] файла настроек) "
                                            "не найден или не читается.")
                                 .arg(settings.host, settings.caFile));
        }
        // Only a server that proves itself with a certificate the system or the named CA vouches for.
        const my_bool on = 1;
        mysql_optionsv(m, MYSQL_OPT_SSL_ENFORCE, &on);
        mysql_optionsv(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
        // Passes the CA file when one is set, plus the system directory, so either may vouch for
        // the server.
        mysql_ssl_set(m, nullptr, nullptr, caFile.isEmpty() ? nullptr : caFile.constData(), systemAuthorities, nullptr);
    } else {
        // RequireTLS=0: TLS when the server offers it; a server without it is still reached in the clear.
        const my_bool off = 0;
        mysql_optionsv(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &off);
        mysql_ssl_set(m, nullptr, nullptr, nullptr, nullptr, nullptr);
        // A socket connection is local, so no notice of an unverified server is logged for it.
        if (!viaSocket)
            writeLog(QStringLiteral("Соединение с сервером %1:%2 без проверки его подлинности (RequireTLS=0 в разделе "
                                    "[Server] файла настроек): сервер не проверен.")
                         .arg(settings.host)
                         .arg(settings.port));
    }
    // Over a socket the host is "localhost" and the port is 0, which makes the library use the
    // socket path. CLIENT_MULTI_RESULTS lets procedure calls return several result sets.
    if (!mysql_real_connect(m, viaSocket ? "localhost" : host.constData(), user.constData(), pass.constData(),
                            db.isEmpty() ? nullptr : db.constData(), viaSocket ? 0 : unsigned(settings.port),
                            viaSocket ? sock.constData() : nullptr, CLIENT_MULTI_RESULTS)) {
        // The error is read before mysql_close frees the handle.
        const int code = int(mysql_errno(m));
        QString text = fromWire(mysql_error(m));
        mysql_close(m);
        // Only TLS failures of a verifying connection get the explanatory text.
        if (verify && code == CR_SSL_CONNECTION_ERROR)
            text = tlsFailureText(settings, text);
        throw ZotraError(code, text);
    }
    // m_mysql is set only after a successful connect, so a failed attempt leaves the object
    // disconnected.
    m_mysql = m;
}

void ZotraConnection::disconnect()
{
    if (m_mysql) {
        mysql_close(m_mysql);
        m_mysql = nullptr;
    }
}

// Connects if needed and then pings. A lost connection is reconnected once; any other error
// throws.
void ZotraConnection::ping()
{
    if (!m_mysql)
        connect();
    if (mysql_ping(m_mysql) == 0)
        return;
    if (!isLostConnection(int(mysql_errno(m_mysql))))
        fail();
    connect();
}

QString ZotraConnection::tlsCipher() const
{
    if (!m_mysql)
        return QString();
    const char *c = mysql_get_ssl_cipher(m_mysql);
    // Null when the session is not encrypted, e.g. over a socket.
    return c ? QString::fromLatin1(c) : QString();
}

unsigned long ZotraConnection::sessionId() const
{
    // 0 when there is no connection.
    return m_mysql ? mysql_thread_id(m_mysql) : 0;
}

ResultSet ZotraConnection::open(const QString &sql, const ZotraParams &params)
{
    // Every text is checked before anything is sent: a later statement's text refused after an
    // earlier one ran would leave a call half done.
    for (const auto &[name, value] : params)
        if (value.metaType() == QMetaType::fromType<FieldText>() || value.metaType().id() == QMetaType::QString)
            textToWire(name, value);
    // When FaultStep is armed it gets the step name from faultStepOf, before any connect or send.
    if (FaultStep::armed())
        FaultStep::reached(faultStepOf(sql));
    if (!m_mysql)
        connect();
    // run sets sent just before it executes a statement; from then on the text may already have
    // taken effect.
    bool sent = false;
    try {
        return run(sql, params, sent);
    } catch (const ZotraError &e) {
        // Only a text of which nothing ran is repeated: a write must not happen twice.
        if (sent || !isLostConnection(e.code()))
            throw;
    }
    // One reconnect and one retry only; a second failure throws to the caller.
    connect();
    return run(sql, params, sent);
}

ResultSet ZotraConnection::run(const QString &sql, const ZotraParams &params, bool &anythingSent)
{
    ResultSet answer;
    // Each statement gets its own prepared handle, freed at the end of its iteration. The
    // statements run in order on one session, so an @variable set by one is seen by the next.
    for (const SqlStatement &st : parseSqlText(sql)) {
        StmtPtr stmt(mysql_stmt_init(m_mysql));
        if (!stmt)
            fail();
        const my_bool updateMax = 1;
        // The library computes max_length during store_result, and readResultSet sizes its text
        // buffers by it.
        mysql_stmt_attr_set(stmt.get(), STMT_ATTR_UPDATE_MAX_LENGTH, &updateMax);
        // The statement text must encode as well; its refusal names it as the query text.
        const QByteArray text = toWire(st.text, QStringLiteral("текст запроса"));
        if (mysql_stmt_prepare(stmt.get(), text.constData(), static_cast<unsigned long>(text.size())))
            stmtFail(stmt.get());

        const qsizetype n = st.parameterNames.size();
        std::vector<MYSQL_BIND> binds(static_cast<size_t>(n));
        std::vector<ParamBuffer> buffers(static_cast<size_t>(n));
        for (qsizetype i = 0; i < n; ++i) {
            const QString &name = st.parameterNames[i];
            // Names match without regard to case, and the first pair with that name wins. A name
            // used twice in a statement is bound twice from the same value.
            auto it = std::find_if(params.begin(), params.end(), [&](const auto &p) {
                return p.first.compare(name, Qt::CaseInsensitive) == 0;
            });
            // A named parameter without a value throws before this statement executes.
            if (it == params.end())
                throw ZotraError(0, QStringLiteral("Не задано значение параметра :%1").arg(name));
            bindParam(binds[size_t(i)], buffers[size_t(i)], name, it->second);
        }
        if (n > 0 && mysql_stmt_bind_param(stmt.get(), binds.data()))
            stmtFail(stmt.get());

        // Set before execute, because once execute is called the server may have acted even if the
        // reply is lost.
        anythingSent = true;
        if (mysql_stmt_execute(stmt.get()))
            stmtFail(stmt.get());
        // A procedure call can yield several result sets and then a status; all of them are read
        // to keep the connection in step. Only the first result set of each statement replaces
        // answer, so "call p(...); select @result;" answers with the select's row.
        bool gotOne = false;
        for (;;) {
            if (mysql_stmt_field_count(stmt.get()) > 0) {
                ResultSet rs = readResultSet(stmt.get());
                if (!gotOne) {
                    answer = std::move(rs);
                    gotOne = true;
                }
            }
            const int more = mysql_stmt_next_result(stmt.get());
            // -1 means there are no more results, 0 moves on to the next one, and a value above 0
            // is an error.
            if (more == -1)
                break;
            if (more > 0)
                stmtFail(stmt.get());
        }
    }
    // When no statement produced a result set, an answer with no columns and no rows is built the
    // same way as a real one, instead of being left default.
    if (!answer.isOpen())
        answer = ResultSet(QStringList(), QList<QVariantList>());
    return answer;
}
