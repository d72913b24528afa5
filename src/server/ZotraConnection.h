#pragma once
#include "ResultSet.h"
#include "platform/DefaultServer.h"

#include <QList>
#include <QPair>
#include <QString>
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
    // TLS: by default used when the server offers it, its certificate unchecked. requireTls
    // refuses a server without TLS and checks its certificate and name (against caFile, or the
    // system's certificate authorities when caFile is empty); a caFile alone requires the same.
    bool requireTls = false;
    QString caFile;

    bool verifiesServer() const { return requireTls || !caFile.isEmpty(); }
};

// Values bound to the named parameters of a statement text, by name (without the colon).
// Texts go as cp1251 strings, integers as integers, QByteArray as a blob (bytes unchanged),
// QDateTime/QDate as date-times, a null QVariant as NULL.
using ZotraParams = QList<QPair<QString, QVariant>>;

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
