#pragma once
#include "server/Session.h"

// An account of the demo enterprise made for one test, with one permission, logged in on session.
struct TestAccount {
    QString login;
    int id = 0;
};

// Creates the account (password = login) with default office 06611, the key serial and a
// permission for docTypes ending at the SQL expression dateOff.
TestAccount createAccount(ZotraConnection &admin, const QString &login, const QString &keySerial,
                          const QString &docTypes, const QString &dateOff = QStringLiteral("now() + interval 30 day"));

// Reads the setup and authorizes; false when either fails.
bool logIn(Session &session, const ZotraConnectionSettings &client, const TestAccount &account);
