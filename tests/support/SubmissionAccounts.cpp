/*
 * Creates test accounts and their permissions on the server through an admin connection, then logs
 * an account in. createAccount creates the customer and sets its key serial and, when given, its
 * default office. It then adds a permission through allowDocTypes unless docTypes is empty.
 */
#include "SubmissionAccounts.h"

#include "ZotraTestServer.h"

TestAccount createAccount(ZotraConnection &admin, const QString &login, const QString &keySerial,
                          const QString &docTypes, const QString &dateOff, const AccountKind &kind)
{
    // Login and password are the same, which logIn relies on.
    TestAccount account {login, ZotraTestServer::createCustomer(admin, login, login, kind.entpId)};
    // The key serial is written even when it is empty.
    admin.execute(QStringLiteral("update zotra.customer set cs_keyserial = :k where cs_id = :id"),
                  {{QStringLiteral("k"), keySerial}, {QStringLiteral("id"), account.id}});
    if (!kind.defaultOffice.isEmpty())
        admin.execute(QStringLiteral("update zotra.customer set cs_ptodef = :pto where cs_id = :id"),
                      {{QStringLiteral("pto"), kind.defaultOffice}, {QStringLiteral("id"), account.id}});
    if (!docTypes.isEmpty())
        allowDocTypes(admin, account.id, docTypes, dateOff);
    return account;
}

void allowDocTypes(ZotraConnection &admin, int accountId, const QString &docTypes, const QString &dateOff)
{
    // dateOff is pasted into the SQL text rather than bound, so it can be an expression such as
    // "now() + interval 30 day".
    admin.execute(QStringLiteral("insert into zotra.permission (cs_id, docType, dateOff) values (:id, :types, %1)")
                      .arg(dateOff),
                  {{QStringLiteral("id"), accountId}, {QStringLiteral("types"), docTypes}});
}

bool logIn(Session &session, const ZotraConnectionSettings &client, const TestAccount &account)
{
    session.connection.settings = client;
    // Authorization runs only after the setup has been read, and it counts as success only when it
    // returns 1.
    return session.readSetup() && session.authorize(account.login, account.login, QStringLiteral("TESTER")) == 1;
}
