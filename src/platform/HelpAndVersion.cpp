/*
 * Scans the arguments in order and answers the first "--help", "-h" or "--version". It prints
 * either the trimmed usage or the program name with its version.
 */
#include "HelpAndVersion.h"

#include "platform/Version.h"

#include <cstdio>
#include <cstring>

bool answerHelpOrVersion(int argc, char **argv, const char *program, const QString &usage)
{
    for (int i = 1; i < argc; ++i) {
        QString text;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            text = usage.trimmed();
        else if (std::strcmp(argv[i], "--version") == 0)
            text = QString::fromLatin1(program) + QLatin1Char(' ') + vorlentVersion.toString();
        else
            continue;
        std::fputs(text.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        // Flushed at once, since the program ends right after a true return.
        std::fflush(stdout);
        return true;
    }
    return false;
}
