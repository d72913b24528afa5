/*
 * Parses the agent's command line in one pass: options may come anywhere, the first word that is
 * not an option is the command, and later words are positional. Only the first error message is
 * kept. After the loop, the command name is checked, then any option that belongs to another
 * command is refused. On error the partly filled options are returned with the message in *error.
 */
#include "AgentOptions.h"

namespace {

const QStringList commands = {QStringLiteral("run"), QStringLiteral("send"), QStringLiteral("list"),
                              QStringLiteral("files")};

// *value is written even on failure: "0" stores 0 and "abc" stores 0, both returning false.
bool positiveNumber(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok && *value > 0;
}

} // namespace

QString AgentOptions::usage()
{
    return QStringLiteral(
        "usage: vorlent-agent [-I SETTINGS] [--stdin] COMMAND\n"
        "  run [--refresh SECONDS]      work the outbox and inbox folders until SIGTERM, one JSON line per event\n"
        "  send FILE [--office CODE] [--correct]\n"
        "                               send one document; exit 0 accepted, 1 refused or failed\n"
        "  list [--archive] [--search TEXT] [--page N | --all] [--json]\n"
        "                               the user's documents with their status names\n"
        "  files RQID [--archive] [--out DIR]\n"
        "                               save every file of a document under the names the files list proposes\n"
        "  --help, --version\n"
        "-I SETTINGS  the settings file (default: the client's)\n"
        "--stdin      read the login and the password from standard input, one a line,\n"
        "             instead of the account remembered in the settings file\n"
        "Exit codes: 0 success, 1 refused or failed, 2 usage error.\n");
}

AgentOptions AgentOptions::parse(const QStringList &arguments, const QString &defaultSettingsPath, QString *error)
{
    AgentOptions o;
    o.settingsPath = defaultSettingsPath;
    error->clear();
    QString command;
    QStringList positional;
    // A later error never replaces the first one found.
    const auto fail = [error](const QString &text) {
        if (error->isEmpty())
            *error = text;
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Consumes the next argument by advancing the loop index. When the option is last, it
        // records the error and returns an empty string; a check on that empty string may fail
        // too, but its message is dropped.
        const auto value = [&]() -> QString {
            if (i + 1 >= arguments.size()) {
                fail(a + QStringLiteral(" needs a value"));
                return QString();
            }
            return arguments[++i];
        };
        // Only -I is matched case-insensitively, so "-i FILE" works too.
        if (a.compare(QLatin1String("-I"), Qt::CaseInsensitive) == 0)
            o.settingsPath = value();
        else if (a == QLatin1String("--stdin"))
            o.credentialsOnStdin = true;
        else if (a == QLatin1String("--refresh")) {
            if (!positiveNumber(value(), &o.refreshPeriod))
                fail(QStringLiteral("--refresh needs a number of seconds"));
        } else if (a == QLatin1String("--office"))
            o.office = value();
        else if (a == QLatin1String("--correct"))
            o.correct = true;
        else if (a == QLatin1String("--archive"))
            o.archive = true;
        else if (a == QLatin1String("--search"))
            o.search = value();
        else if (a == QLatin1String("--page")) {
            if (!positiveNumber(value(), &o.page))
                fail(QStringLiteral("--page needs a page number from 1"));
        } else if (a == QLatin1String("--all"))
            o.all = true;
        else if (a == QLatin1String("--json"))
            o.json = true;
        else if (a == QLatin1String("--out"))
            o.outDir = value();
        else if (a.startsWith(QLatin1String("--")))
            fail(QStringLiteral("unknown option ") + a);
        else if (command.isEmpty())
            command = a;
        else
            positional << a;
    }
    // With an error already found, the command is not checked, so the first message stays the one
    // reported.
    if (!error->isEmpty())
        return o;
    if (!commands.contains(command)) {
        fail(command.isEmpty() ? QStringLiteral("no command given") : QStringLiteral("unknown command ") + command);
        return o;
    }
    // Options that belong to another command are usage errors, not silently ignored.
    const bool sendOptions = !o.office.isEmpty() || o.correct;
    // page counts as a list option only when it differs from the default 1, so "--page 1" passes
    // with any command.
    const bool listOptions = !o.search.isEmpty() || o.page != 1 || o.all || o.json;
    if (command == QLatin1String("run")) {
        o.command = Command::Run;
        if (!positional.isEmpty() || sendOptions || listOptions || o.archive || !o.outDir.isEmpty())
            fail(QStringLiteral("run takes no arguments but --refresh"));
    } else if (command == QLatin1String("send")) {
        o.command = Command::Send;
        // refreshPeriod is non-zero only when --refresh was given, since the parser accepts only
        // positive values.
        if (positional.size() != 1 || listOptions || o.archive || !o.outDir.isEmpty() || o.refreshPeriod)
            fail(QStringLiteral("send takes one FILE, --office and --correct"));
        else
            o.file = positional.first();
    } else if (command == QLatin1String("list")) {
        o.command = Command::List;
        if (!positional.isEmpty() || sendOptions || !o.outDir.isEmpty() || o.refreshPeriod)
            fail(QStringLiteral("list takes --archive, --search, --page or --all, and --json"));
        else if (o.all && o.page != 1)
            fail(QStringLiteral("--page and --all exclude each other"));
    } else {
        o.command = Command::Files;
        // positiveNumber also stores the id, so files gets its RQID only from a positive number;
        // --archive is the one list option it allows.
        if (positional.size() != 1 || !positiveNumber(positional.first(), &o.rqId) || sendOptions || listOptions
            || o.refreshPeriod)
            fail(QStringLiteral("files takes one RQID, --archive and --out"));
    }
    return o;
}
