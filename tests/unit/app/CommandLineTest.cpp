/*
 * CommandLine::parse examines each argument in turn, ignoring letter case. "-D" allows a second
 * instance, and "-I" takes the next argument as the settings path. A trailing "-I" leaves the
 * default path, a later "-I" overrides an earlier one, and unknown arguments are ignored. The
 * argument taken by "-I" is still examined on its own turn, so "-I -D" gives the path "-D" and
 * also allows a second instance.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, OptionsAreExaminedInTurnWithoutLetterCase)
{
    struct Case {
        QStringList args;
        bool second;
        const char *path;
    } cases[] = {
        {{}, false, "default.INI"},
        {{"-D"}, true, "default.INI"},
        {{"-d"}, true, "default.INI"},
        {{"-I", "/tmp/a.ini"}, false, "/tmp/a.ini"},
        {{"-i", "/tmp/b.ini", "-d"}, true, "/tmp/b.ini"},
        {{"-I"}, false, "default.INI"},
        {{"-D", "-I"}, true, "default.INI"},
        // The argument after "-I" is examined too.
        {{"-I", "-D"}, true, "-D"},
        {{"-I", "/a", "-I", "/b"}, false, "/b"},
        {{"other", "-x"}, false, "default.INI"},
    };
    for (const Case &c : cases) {
        const CommandLine cl = CommandLine::parse(c.args, QStringLiteral("default.INI"));
        EXPECT_EQ(cl.allowSecondInstance, c.second) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.settingsPath, QString::fromUtf8(c.path)) << c.args.join(' ').toStdString();
    }
}
