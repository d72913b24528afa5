#pragma once
#include <QString>

// The plain-text log: one line per entry, "date time", two blanks, the message.
// Written only when logging is on; the file is opened and closed for every line.
namespace Log {
void setPath(const QString &path);
QString path();
void setEnabled(bool on);
bool enabled();
}

// Appends one line to the log when logging is on. A file error is thrown as std::runtime_error.
void writeLog(const QString &message);
