#pragma once
#include <QString>
#include <QStringList>

struct CommandLine {
    bool allowSecondInstance = false; // "-D"
    QString settingsPath;             // "-I path", or the default

    // Every argument is examined in turn, case-insensitively; the argument after
    // "-I" is taken as the path and is itself examined too. "-I" in last place is ignored.
    static CommandLine parse(const QStringList &arguments, const QString &defaultSettingsPath);
    // The --help text.
    static QString usage();
};
