// zotra-demo-seed: gives the demo user a document for every notice kind, made the way a real
// one is: signed and sent by the client's code, answered by the customs simulator.
//   zotra-demo-seed --env FILE --documents DIR [--login LOGIN]
// FILE is the env file of zotra/start; the user's password is $ZOTRA_DEMO_PASSWORD, by default
// the demo account's. Signing uses the tokens of $VORLENT_TOKENS and the components beside
// this program. Exit code 0 when every document ended as planned.
#include "DemoSeeder.h"
#include "SimOptions.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

namespace {

void print(FILE *to, const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), to);
    std::fflush(to);
}

int usage()
{
    print(stderr, QStringLiteral("usage: zotra-demo-seed --env FILE --documents DIR [--login LOGIN]"));
    return 2;
}

ZotraConnectionSettings clientSettings(const QMap<QString, QString> &env)
{
    ZotraConnectionSettings s;
    s.host = env.value(QStringLiteral("ZOTRA_HOST"), s.host);
    s.port = env.value(QStringLiteral("ZOTRA_PORT")).toInt();
    s.database = env.value(QStringLiteral("ZOTRA_DATABASE"), s.database);
    s.account = env.value(QStringLiteral("ZOTRA_ACCOUNT"), s.account);
    s.accountPassword = env.value(QStringLiteral("ZOTRA_ACCOUNT_PASSWORD"), s.accountPassword);
    s.connectTimeoutSeconds = 10;
    s.caFile = env.value(QStringLiteral("ZOTRA_CA_FILE"));
    s.requireTls = !s.caFile.isEmpty();
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString envFile;
    SeedSettings settings;
    settings.login = QStringLiteral("demo");
    settings.password = qEnvironmentVariable("ZOTRA_DEMO_PASSWORD", QStringLiteral("demo"));
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (i + 1 >= arguments.size())
            return usage();
        const QString &name = arguments[i];
        const QString &value = arguments[++i];
        if (name == QLatin1String("--env"))
            envFile = value;
        else if (name == QLatin1String("--documents"))
            settings.documentsDir = value;
        else if (name == QLatin1String("--login"))
            settings.login = value;
        else
            return usage();
    }
    if (envFile.isEmpty() || settings.documentsDir.isEmpty())
        return usage();

    try {
        const QMap<QString, QString> env = readEnvFile(envFile);
        settings.client = clientSettings(env);
        settings.admin = adminSettings(env);
        const int wrong = DemoSeeder(settings, [](const QString &line) { print(stdout, line); }).run();
        if (wrong > 0) {
            print(stderr, QStringLiteral("zotra-demo-seed: %1 document(s) did not go as planned (see above)").arg(wrong));
            return 1;
        }
        return 0;
    } catch (const std::exception &error) {
        print(stderr, QStringLiteral("zotra-demo-seed: %1").arg(QString::fromUtf8(error.what())));
        return 1;
    }
}
