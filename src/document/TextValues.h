#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

// Values read from plain text: integers, dates and the parts around a separator.

// Signed decimal 32-bit integer, surrounding blanks allowed; nullopt when it does not convert.
std::optional<qint32> toInt32(const QString &text);
// An XML Schema date ("2021-03-05", optionally with a zone) or date-time
// ("2021-03-05T10:20:30.5+03:00"). The zone is ignored: the value is taken as written.
std::optional<QDateTime> parseXmlDateTime(const QString &text);
// Patterns: dd day, mm month (minutes right after hh), yyyy / yy year, hh hour, nn minutes,
// ss seconds; any other character is copied.
QString formatDateTime(const QDateTime &value, const QString &pattern);

QString textBefore(const QString &text, const QString &separator); // empty when absent
QString textAfter(const QString &text, const QString &separator);  // empty when absent
