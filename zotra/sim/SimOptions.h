#pragma once
#include "server/ZotraConnection.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The command line of zotra-sim:
//   zotra-sim (--once | --interval SECONDS) [--env FILE] [--only LOGIN]
// The connection values are those zotra/start prints (its env file): FILE, else the file
// named by $ZOTRA_ENV, else the variables ZOTRA_SOCKET, ZOTRA_ADMIN_USER and ZOTRA_DATABASE
// of the environment. The simulator works as the server's administrator, through its socket.
struct SimOptions {
    bool once = false;
    int intervalSeconds = 0;
    QString envFile;
    QString onlyLogin; // limits the simulator to one account's documents

    // nullopt and a reason when the arguments do not make sense.
    static std::optional<SimOptions> parse(const QStringList &arguments, QString &error);
};

QString simUsage();

// The variables of an env file of zotra/start (shell assignments, values possibly in single
// quotes with '\'' for a quote). Throws std::runtime_error when the file cannot be read.
QMap<QString, QString> readEnvFile(const QString &path);

// The administrator's connection from the env values. Throws std::runtime_error when the
// socket or the administrator is not named.
ZotraConnectionSettings adminSettings(const QMap<QString, QString> &env);
// The env values for the options: the file, or the process environment.
QMap<QString, QString> connectionValues(const SimOptions &options);
