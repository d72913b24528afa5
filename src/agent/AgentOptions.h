#pragma once
#include <QString>
#include <QStringList>

// The command line of vorlent-agent.
struct AgentOptions {
    enum class Command { Run,
                         Send,
                         List,
                         Files };

    Command command = Command::Run;
    QString settingsPath;            // "-I FILE"; the client's settings file by default
    bool credentialsOnStdin = false; // "--stdin": login and password, one a line
    // run
    int refreshPeriod = 0; // "--refresh SECONDS"; 0: the client's period
    // send
    QString file;
    QString office;       // "--office CODE"
    bool correct = false; // "--correct"
    // list, files
    bool archive = false;
    QString search;
    int page = 1;
    bool all = false;
    bool json = false;
    int rqId = 0;
    QString outDir;

    // The options, or a usage error in *error (the program then ends with code 2).
    static AgentOptions parse(const QStringList &arguments, const QString &defaultSettingsPath, QString *error);
    static QString usage();
};
