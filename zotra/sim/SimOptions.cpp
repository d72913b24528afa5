/*
 * Turns the zotra-sim command line into SimOptions and finds the connection values the simulator
 * uses as the server's administrator. parse reads the arguments in one pass. connectionValues
 * picks an env file or the process environment, and readEnvFile reads shell assignments from such
 * a file. adminSettings turns the resulting map into connection settings and throws when the
 * socket or the administrator is missing.
 */
#include "SimOptions.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <stdexcept>

std::optional<SimOptions> SimOptions::parse(const QStringList &arguments, QString &error)
{
    SimOptions o;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // A value-taking option that comes last has no value, so it fails its check below and
        // falls through to "unknown argument".
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--once")) {
            o.once = true;
        } else if (a == QLatin1String("--interval") && hasValue) {
            bool ok = false;
            // A repeated --interval keeps its last value; "abc" or "0" ends the parse with an
            // error.
            o.intervalSeconds = arguments[++i].toInt(&ok);
            if (!ok || o.intervalSeconds < 1) {
                error = QStringLiteral("--interval needs a whole number of seconds, at least 1");
                return std::nullopt;
            }
        } else if (a == QLatin1String("--only") && hasValue) {
            o.onlyLogin = arguments[++i];
        } else if (a == QLatin1String("--env") && hasValue) {
            o.envFile = arguments[++i];
        } else {
            error = QStringLiteral("unknown argument %1").arg(a);
            return std::nullopt;
        }
    }
    // intervalSeconds stays 0 unless --interval succeeded, so this rejects neither option (false
    // == false) and both options (true == true).
    if (o.once == (o.intervalSeconds > 0)) {
        error = QStringLiteral("give exactly one of --once and --interval");
        return std::nullopt;
    }
    return o;
}

QString simUsage()
{
    return QStringLiteral("usage: zotra-sim (--once | --interval SECONDS) [--env FILE] [--only LOGIN]\n"
                          "  FILE is the env file zotra/start prints (default: $ZOTRA_ENV, else the environment)\n"
                          "  LOGIN limits the simulator to the documents of that account\n");
}

QMap<QString, QString> readEnvFile(const QString &path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read the env file " + path.toStdString());
    // An optional "export", an uppercase name, then everything after the first "=". Lines that
    // don't match, such as blanks and comments, are skipped.
    static const QRegularExpression assignment(QStringLiteral("^(?:export\\s+)?([A-Z_][A-Z0-9_]*)=(.*)$"));
    QMap<QString, QString> vars;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const auto m = assignment.match(line.trimmed());
        if (!m.hasMatch())
            continue;
        QString value = m.captured(2);
        // Only a value wrapped in single quotes is unquoted, and inside it '\'' becomes one quote,
        // so 'it'\''s' gives it's. A double-quoted value keeps its quotes.
        if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
            value = value.mid(1, value.size() - 2).replace(QStringLiteral("'\\''"), QStringLiteral("'"));
        // A name assigned twice keeps its last value.
        vars.insert(m.captured(1), value);
    }
    return vars;
}

ZotraConnectionSettings adminSettings(const QMap<QString, QString> &env)
{
    ZotraConnectionSettings s;
    s.socket = env.value(QStringLiteral("ZOTRA_SOCKET"));
    s.account = env.value(QStringLiteral("ZOTRA_ADMIN_USER"));
    // The settings carry no password for the administrator.
    s.accountPassword.clear();
    // Without ZOTRA_DATABASE the database the settings already hold is kept.
    s.database = env.value(QStringLiteral("ZOTRA_DATABASE"), s.database);
    s.connectTimeoutSeconds = 10;
    if (s.socket.isEmpty() || s.account.isEmpty())
        throw std::runtime_error("the connection values name no ZOTRA_SOCKET and ZOTRA_ADMIN_USER");
    return s;
}

QMap<QString, QString> connectionValues(const SimOptions &options)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // --env wins over $ZOTRA_ENV, and once a file is named the process environment's own ZOTRA_
    // variables are ignored.
    const QString file = options.envFile.isEmpty() ? environment.value(QStringLiteral("ZOTRA_ENV")) : options.envFile;
    if (!file.isEmpty())
        return readEnvFile(file);
    QMap<QString, QString> vars;
    // Only these three names are copied, and only when set, so a missing one is absent from the
    // map and adminSettings then reports it.
    for (const char *name : {"ZOTRA_SOCKET", "ZOTRA_ADMIN_USER", "ZOTRA_DATABASE"})
        if (environment.contains(QLatin1String(name)))
            vars.insert(QLatin1String(name), environment.value(QLatin1String(name)));
    return vars;
}
