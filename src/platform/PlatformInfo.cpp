/*
 * Looks up the process owner's login and a network hardware address.
 */
#include "PlatformInfo.h"

#include <QNetworkInterface>
#include <pwd.h>
#include <unistd.h>

QString currentUserLogin()
{
    QString user = qEnvironmentVariable("USER");
    if (!user.isEmpty())
        return user;
    if (const passwd *pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return {};
}

QString getMacAddress()
{
    for (const QNetworkInterface &ni : QNetworkInterface::allInterfaces()) {
        if (ni.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString hw = ni.hardwareAddress();
        // Only the 17-character "aa:bb:cc:dd:ee:ff" form counts; other lengths and the all-zero
        // address are skipped.
        if (hw.size() != 17 || hw == QLatin1String("00:00:00:00:00:00"))
            continue;
        return hw.toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
    }
    return QStringLiteral("NOTDEFINED");
}
