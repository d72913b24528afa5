#pragma once
#include <QString>

// The plain-text log: one line per entry, "date time", two blanks, the message.
// Written only when logging is on; the file is opened and closed for every line.
namespace Log {
void setPath(const QString &path);
QString path();
void setEnabled(bool on);
bool enabled();
} // namespace Log

// Appends one line to the log when logging is on. A file error is thrown as std::runtime_error.
void writeLog(const QString &message);
// The same for a line that tells of a failure already being handled: a log that cannot be
// written then is given up, so that the failure is not replaced by the log's own.
void writeLogOfFailure(const QString &message) noexcept;
