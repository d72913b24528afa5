#pragma once
#include <QByteArray>
#include <QString>

// The value that binds a remembered password to this computer: the machine id
// (/etc/machine-id), or "0" when it cannot be read, so that a remembered password
// still restores on that computer.
QByteArray machineKey(const QString &machineIdPath = QStringLiteral("/etc/machine-id"));
