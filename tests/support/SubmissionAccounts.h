#pragma once
#include "server/Session.h"

// An account of the demo enterprise made for one test, with one permission, logged in on session.
struct TestAccount {
    QString login;
    int id = 0;
};

// Who an account is beyond its permission: the enterprise kind and the default customs office
// (none chosen when empty).
struct AccountKind {
    int entpId = 2;
    QString defaultOffice = QStringLiteral("06611");
};

// Creates the account (password = login) of that kind with the key serial and, unless docTypes is
// empty, a permission for docTypes ending at the SQL expression dateOff.
TestAccount createAccount(ZotraConnection &admin, const QString &login, const QString &keySerial,
                          const QString &docTypes, const QString &dateOff = QStringLiteral("now() + interval 30 day"),
                          const AccountKind &kind = {});
// A permission of the account for docTypes, ending at the SQL expression dateOff.
void allowDocTypes(ZotraConnection &admin, int accountId, const QString &docTypes,
                   const QString &dateOff = QStringLiteral("now() + interval 30 day"));

// Reads the setup and authorizes; false when either fails.
bool logIn(Session &session, const ZotraConnectionSettings &client, const TestAccount &account);
