#pragma once
#include <QDir>
#include <QString>

// The folder of what the client keeps per user: $XDG_DATA_HOME/vorlent, else ~/.local/share/vorlent.
inline QString userDataFolder()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    return (dataHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : dataHome) + QStringLiteral("/vorlent");
}
