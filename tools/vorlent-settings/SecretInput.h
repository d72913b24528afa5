#pragma once
#include <QString>
#include <optional>

// A secret for a command-line tool, never from its arguments (they show in the process list):
// from the terminal with the prompt on standard error and no echo, or, when standard input
// is no terminal, its first line. None at the end of the input.
std::optional<QString> readSecret(const QString &prompt);
