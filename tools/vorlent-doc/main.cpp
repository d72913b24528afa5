// vorlent-doc: the client's document code on the command line.
#include "Commands.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

struct Command
{
    const char *name;
    CommandFunction run;
    const char *usage;
};

// One line per command; its function is declared in Commands.h.
const Command commands[] = {
    {"inspect", inspectCommand, "inspect FILE [--json]"},
    {"pack", packCommand, "pack FILE OUT.zip [--key SERIAL] [--signer library|server] [--no-sign] [--sign-pi]"},
    {"make-token", makeTokenCommand, "make-token SERIAL --unp UNP [--name TEXT]"},
    {"notice", noticeCommand, "notice CODE FILE [--json] [--remarks]"},
};

int usage()
{
    std::fputs("usage:\n", stderr);
    for (const Command &command : commands)
        std::fprintf(stderr, "  vorlent-doc %s\n", command.usage);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString name = arguments.takeFirst();
    for (const Command &command : commands)
        if (name == QLatin1String(command.name))
            return command.run(arguments);
    return usage();
}
