// vorlent-doc: the client's document code on the command line.
#include "Commands.h"
#include "platform/HelpAndVersion.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// Dispatch row: the name is matched exactly against the first argument, the function gets the
// remaining arguments, and the usage text is one line of the listing.
struct Command {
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

// Built from the table, so each new row shows up in both the usage and the help text.
QString usageText()
{
    QString text = QStringLiteral("usage:\n");
    for (const Command &command : commands)
        text += QStringLiteral("  vorlent-doc ") + QString::fromUtf8(command.usage) + QLatin1Char('\n');
    return text;
}

int usage()
{
    std::fputs(usageText().toUtf8().constData(), stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Help and version are answered before QCoreApplication exists; a match exits with 0.
    if (answerHelpOrVersion(argc, argv, "vorlent-doc", usageText()))
        return 0;
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    // Only the arguments after the name are passed on: "inspect a.xml" calls inspectCommand with
    // ["a.xml"].
    const QString name = arguments.takeFirst();
    for (const Command &command : commands)
        if (name == QLatin1String(command.name))
            return command.run(arguments);
    // An unknown name, like no argument at all, prints the usage and exits with 2.
    return usage();
}
