#pragma once
#include <QString>

// "--help" and "--version", answered alike by every program: on standard output, exit code 0.
// Looks at the arguments before any application object exists (the window's program must
// answer without a display). True when one was answered; the program then ends with 0.
bool answerHelpOrVersion(int argc, char **argv, const char *program, const QString &usage);
