/*
 * Reads the test server's connection settings from the file named by ZOTRA_ENV, one KEY=VALUE
 * assignment per line. When the variable is unset or the file cannot be opened, load returns the
 * defaults, whose port 0 makes valid() false.
 */
#pragma once
#include <QFile>
#include <QHash>
#include <QString>
#include <QTextStream>
#include <cstdlib>

// The private transport server of this test run, as `zotra/start` described it in
// the env file named by ZOTRA_ENV (shell assignments, values possibly quoted).
struct ZotraEnv
{
    QString host, socket, database, account, accountPassword;
    int port = 0;

    // toInt gives 0 for a missing or non-numeric port, so such a file is invalid too.
    bool valid() const { return port > 0; }

    static ZotraEnv load()
    {
        ZotraEnv env;
        const char *path = std::getenv("ZOTRA_ENV");
        QFile f(QString::fromLocal8Bit(path ? path : ""));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return env;
        QHash<QString, QString> v;
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            const int eq = line.indexOf(QLatin1Char('='));
            // Skips lines with no '=' or starting with one, and comment lines.
            if (eq <= 0 || line.startsWith(QLatin1Char('#')))
                continue;
            QString value = line.mid(eq + 1);
            // A value starting with a quote loses its first and last characters, and shell's '\''
            // returns to a single quote; e.g. 'it'\''s' gives it's.
            if (value.size() >= 2 && (value.startsWith(QLatin1Char('\'')) || value.startsWith(QLatin1Char('"'))))
                value = value.mid(1, value.size() - 2).replace(QLatin1String("'\\''"), QLatin1String("'"));
            QString key = line.left(eq);
            // Removes the 7-character "export " prefix.
            if (key.startsWith(QLatin1String("export ")))
                key = key.mid(7);
            // A repeated key keeps its last value.
            v.insert(key, value);
        }
        env.host = v.value(QStringLiteral("ZOTRA_HOST"));
        env.port = v.value(QStringLiteral("ZOTRA_PORT")).toInt();
        env.socket = v.value(QStringLiteral("ZOTRA_SOCKET"));
        env.database = v.value(QStringLiteral("ZOTRA_DATABASE"));
        env.account = v.value(QStringLiteral("ZOTRA_ACCOUNT"));
        env.accountPassword = v.value(QStringLiteral("ZOTRA_ACCOUNT_PASSWORD"));
        return env;
    }
};
