/*
 * Reads the whole id file and trims it; an unreadable or blank file gives "0".
 */
#include "MachineKey.h"

#include <QFile>

QByteArray machineKey(const QString &machineIdPath)
{
    QFile f(machineIdPath);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("0");
    const QByteArray id = f.readAll().trimmed();
    return id.isEmpty() ? QByteArrayLiteral("0") : id;
}
