#pragma once
#include "server/Session.h"
#include "server/ZotraConnection.h"

#include <QMap>
#include <gtest/gtest.h>
#include <QString>

// The private transport server of the test run, as zotra/start described it in $ZOTRA_ENV.
namespace ZotraTestServer {

// The variables of the env file; throws std::runtime_error when it cannot be read.
QMap<QString, QString> env();
QMap<QString, QString> env(const QString &envFile);
// Client-account settings for Session::connection.
ZotraConnectionSettings clientSettings();
ZotraConnectionSettings clientSettings(const QMap<QString, QString> &env);

// The client's settings spoilt so that connecting fails: a closed port, a wrong account
// password, an unknown database.
struct SpoiltSettings {
    const char *what;
    ZotraConnectionSettings settings;
};
QList<SpoiltSettings> spoiltClientSettings();
// An administrator session through the server's socket (the account the procedures run as).
void connectAdmin(ZotraConnection &admin);
void connectAdmin(ZotraConnection &admin, const QMap<QString, QString> &env);
// Creates or replaces an account (login, password, enterprise) and returns its cs_id.
int createCustomer(ZotraConnection &admin, const QString &login, const QString &pass, int entpId);

// Adds a document of the customer (rq_type, status; archived or current) and returns its rq_id.
int addDocument(ZotraConnection &admin, int csId, const QString &rqType, int status, bool archived = false);
// Adds a file with the given stored bytes (normally a ZIP archive) and returns its f_id.
int addFile(ZotraConnection &admin, int rqId, int fType, const QByteArray &blob);
// A one-entry archive made by the server (zotra_zip).
QByteArray serverZip(ZotraConnection &admin, const QString &name, const QByteArray &content);

} // namespace ZotraTestServer

// A session object on the client account and an administrator session beside it.
class ZotraSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session.connection.settings = ZotraTestServer::clientSettings();
        ZotraTestServer::connectAdmin(admin);
    }

    Session session;
    ZotraConnection admin;
};
