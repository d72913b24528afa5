#pragma once
#include <QStringList>

// A command gets the arguments after its name and returns the exit status.
// It writes its result to standard output and one line saying why to standard error.
using CommandFunction = int (*)(const QStringList &arguments);

int inspectCommand(const QStringList &arguments);
int packCommand(const QStringList &arguments);
int makeTokenCommand(const QStringList &arguments);
int noticeCommand(const QStringList &arguments);
