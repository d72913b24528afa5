#pragma once
#include "server/DMUnit.h"
#include "server/ZotraConnection.h"

#include <QMap>
#include <gtest/gtest.h>
#include <QString>

// The private transport server of the test run, as zotra/start described it in $ZOTRA_ENV.
namespace ZotraTestServer {

// The variables of the env file; throws std::runtime_error when it cannot be read.
QMap<QString, QString> env();
// Client-account settings for TDM::MC.
ZotraConnectionSettings clientSettings();
// An administrator session through the server's socket (the account the procedures run as).
void connectAdmin(ZotraConnection &admin);
// Creates or replaces an account (login, password, enterprise) and returns its cs_id.
int createCustomer(ZotraConnection &admin, const QString &login, const QString &pass, int entpId);

} // namespace ZotraTestServer

// A session object on the client account and an administrator session beside it.
class ZotraSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dm.MC.settings = ZotraTestServer::clientSettings();
        ZotraTestServer::connectAdmin(admin);
    }

    TDM dm;
    ZotraConnection admin;
};
