#pragma once
#include <QByteArray>
#include <QString>

// The remembered password of the settings file: always 48 hexadecimal digits,
// whatever the password's length, restorable only with the same machine key.
namespace RememberedPassword {
constexpr int maxLength = 23;

// A password longer than maxLength (or not representable) is stored as a value
// that restores to nothing, so that the field stays empty rather than wrong.
QString scramble(const QString &password, const QByteArray &machineKey);

// The password, or an empty text when the value is not 48 digits or was made
// with another machine key.
QString unscramble(const QString &stored, const QByteArray &machineKey);
} // namespace RememberedPassword
