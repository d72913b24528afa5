// make-token SERIAL --unp UNP [--name TEXT]: a soft signing token for the reference components.
#include "Commands.h"
#include "document/DocumentError.h"
#include "document/SigningToken.h"

#include <cstdio>

namespace {

// Status 2 marks bad arguments, apart from 1 for a token that could not be made.
int usage()
{
    std::fputs("usage: vorlent-doc make-token SERIAL --unp UNP [--name TEXT]\n", stderr);
    return 2;
}

} // namespace

int makeTokenCommand(const QStringList &arguments)
{
    QString serial, unp, name;
    // The hasValue check stops a trailing --unp or --name from reading past the end; such an
    // argument falls through to usage.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        // Only the first argument that does not start with a dash becomes the serial; a second
        // one, or any other dash argument, gives usage.
        if (argument == QLatin1String("--unp") && hasValue)
            unp = arguments[++i];
        else if (argument == QLatin1String("--name") && hasValue)
            name = arguments[++i];
        else if (!argument.startsWith(u'-') && serial.isEmpty())
            serial = argument;
        else
            return usage();
    }
    // SERIAL and --unp are both required; --name may stay empty.
    if (serial.isEmpty() || unp.isEmpty())
        return usage();
    try {
        const QString folder = SigningToken::create(serial, unp, name);
        // On success, the folder returned by create is printed.
        std::fputs((folder + u'\n').toUtf8().constData(), stdout);
        return 0;
    } catch (const DocumentError &error) {
        std::fputs((error.message().simplified() + u'\n').toUtf8().constData(), stderr);
        return 1;
    }
}
