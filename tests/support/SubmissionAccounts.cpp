#include "SubmissionAccounts.h"

#include "ZotraTestServer.h"

TestAccount createAccount(ZotraConnection &admin, const QString &login, const QString &keySerial,
                          const QString &docTypes, const QString &dateOff)
{
    TestAccount account{login, ZotraTestServer::createCustomer(admin, login, login, 2)};
    admin.execute(QStringLiteral("update zotra.customer set cs_ptodef = '06611', cs_keyserial = :k where cs_id = :id"),
                  {{QStringLiteral("k"), keySerial}, {QStringLiteral("id"), account.id}});
    admin.execute(QStringLiteral("insert into zotra.permission (cs_id, docType, dateOff) values (:id, :types, %1)")
                      .arg(dateOff),
                  {{QStringLiteral("id"), account.id}, {QStringLiteral("types"), docTypes}});
    return account;
}

bool logIn(Session &session, const ZotraConnectionSettings &client, const TestAccount &account)
{
    session.connection.settings = client;
    return session.readSetup() && session.authorize(account.login, account.login, QStringLiteral("TESTER")) == 1;
}
