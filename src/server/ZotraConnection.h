#pragma once
#include "ResultSet.h"
#include "platform/DefaultServer.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QMetaType>
#include <QVariant>

struct st_mysql;

struct ZotraConnectionSettings {
    QString host = DefaultServer::host.toString();
    int port = DefaultServer::port;
    QString database = DefaultServer::database.toString();
    QString account = DefaultServer::account.toString();
    QString accountPassword = DefaultServer::accountPassword.toString();
    // A unix socket path instead of host and port (administration, tests); empty for TCP.
    QString socket;
    int connectTimeoutSeconds = 30;
    // TLS: by default required, and the server's certificate and name are checked against the
    // system's certificate authorities and caFile when one is named. requireTls = false (with no
    // caFile) is the explicit way to a server without TLS: TLS when offered, nothing checked.
    bool requireTls = true;
    QString caFile;

    bool verifiesServer() const { return requireTls || !caFile.isEmpty(); }
};

// A text parameter with the name of the field the user knows it by ("Пароль"), for the message
// when the connection's character set cannot hold it.
struct FieldText {
    QString text;
    QString field;
};
Q_DECLARE_METATYPE(FieldText)
inline QVariant fieldText(const QString &text, const QString &field) { return QVariant::fromValue(FieldText {text, field}); }

// Values bound to the named parameters of a statement text, by name (without the colon).
// Texts (QString or FieldText) go as cp1251 strings, integers as integers, QByteArray as a blob
// (bytes unchanged), QDateTime/QDate as date-times, a null QVariant as NULL. A text with a
// character cp1251 does not have is refused before anything is sent (ZotraError, code 0,
// naming the field, or the parameter when it has no field name).
using ZotraParams = QList<QPair<QString, QVariant>>;

// The characters of text that the connection's character set (windows-1251) cannot hold, each
// once; empty when it holds them all.
QString charactersOutsideConnectionCharset(const QString &text);
// The message for such a text in the named field.
QString unencodableTextMessage(const QString &field, const QString &characters);

// The one connection to the transport server. Statement texts are sent as written, one
// statement at a time as server-side prepared statements; every result set is read before
// the next statement, so the session never gets out of step. Errors throw ZotraError.
class ZotraConnection
{
public:
    ZotraConnection() = default;
    ~ZotraConnection();
    ZotraConnection(const ZotraConnection &) = delete;
    ZotraConnection &operator=(const ZotraConnection &) = delete;

    ZotraConnectionSettings settings;

    void connect();
    void disconnect();
    bool isConnected() const { return m_mysql != nullptr; }
    void ping();
    // The TLS cipher in use, empty for a plain connection.
    QString tlsCipher() const;
    // The server's id of this session (CONNECTION_ID()); 0 when not connected.
    unsigned long sessionId() const;

    // Runs every statement of the text and returns the first result set of the last statement
    // that gave one (for "call p(..., @result); select @result;" the select's row). A lost
    // connection (2006, 2013) found before anything ran is reconnected and the text run again once.
    ResultSet open(const QString &sql, const ZotraParams &params = {});
    void execute(const QString &sql, const ZotraParams &params = {}) { open(sql, params); }

private:
    ResultSet run(const QString &sql, const ZotraParams &params, bool &anythingSent);
    [[noreturn]] void fail();

    st_mysql *m_mysql = nullptr;
};
