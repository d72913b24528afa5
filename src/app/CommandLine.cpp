#include "CommandLine.h"

// Parses the program's switches into a CommandLine, starting from the default settings path, and
// silently ignores any argument it does not know.
CommandLine CommandLine::parse(const QStringList &arguments, const QString &defaultSettingsPath)
{
    CommandLine cl;
    cl.settingsPath = defaultSettingsPath;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // The switches are compared case-insensitively, so "-d" and "-i" work too; a repeated "-I"
        // leaves the last path in force.
        if (a.compare(QLatin1String("-D"), Qt::CaseInsensitive) == 0)
            cl.allowSecondInstance = true;
        else if (a.compare(QLatin1String("-I"), Qt::CaseInsensitive) == 0 && i + 1 < arguments.size())
            cl.settingsPath = arguments[i + 1];
    }
    return cl;
}

QString CommandLine::usage()
{
    return QStringLiteral("usage: vorlent [-D] [-I SETTINGS]\n"
                          "  -D           start although another window of this user and display runs\n"
                          "  -I SETTINGS  the settings file (default: vorlent.INI beside the program when its\n"
                          "               folder is writable, otherwise in ~/.config/vorlent)\n"
                          "  --help, --version\n");
}
