#pragma once
#include "ZotraTestServer.h"

// The private transport server of this test run as plain values, for tests that hand
// them on (a settings file, a child process).
struct ZotraEnv {
    QString host, socket, database, account, accountPassword, caFile;
    int port = 0;

    bool valid() const { return port > 0; }

    static ZotraEnv load()
    {
        ZotraEnv env;
        try {
            const QMap<QString, QString> v = ZotraTestServer::env();
            env.host = v.value(QStringLiteral("ZOTRA_HOST"));
            env.port = v.value(QStringLiteral("ZOTRA_PORT")).toInt();
            env.socket = v.value(QStringLiteral("ZOTRA_SOCKET"));
            env.database = v.value(QStringLiteral("ZOTRA_DATABASE"));
            env.account = v.value(QStringLiteral("ZOTRA_ACCOUNT"));
            env.accountPassword = v.value(QStringLiteral("ZOTRA_ACCOUNT_PASSWORD"));
            env.caFile = v.value(QStringLiteral("ZOTRA_CA_FILE"));
        } catch (const std::exception &) {
            // valid() tells the test
        }
        return env;
    }
};
