// vorlent-settings: writes the settings that are kept scrambled with this computer's
// machine key, which an administrator (or the demo script) cannot write by hand.
// Passwords are read from standard input (its first line) or asked for on the terminal,
// never taken from the command line, where every user of the machine could read them.
//   vorlent-settings FILE remember LOGIN                          (password on stdin)
//   vorlent-settings FILE server HOST PORT DATABASE ACCOUNT       (account password on stdin)
//   vorlent-settings FILE set SECTION KEY VALUE
//   vorlent-settings FILE ptodb PATH USER                         (password on stdin)
//   vorlent-settings --help
#include "SecretInput.h"

#include "settings/AppSettings.h"
#include "settings/RememberedPassword.h"
#include "platform/DefaultServer.h"
#include "platform/HelpAndVersion.h"
#include "platform/IniFile.h"
#include "platform/MachineKey.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    const QString usage = QStringLiteral(
        "usage: vorlent-settings FILE remember LOGIN                     (password on standard input)\n"
        "       vorlent-settings FILE server HOST PORT DATABASE ACCOUNT  (account password on standard input)\n"
        "       vorlent-settings FILE set SECTION KEY VALUE\n"
        "       vorlent-settings FILE ptodb PATH USER                    (password on standard input)\n");
    if (argc == 2 && answerHelpOrVersion(argc, argv, "vorlent-settings", usage))
        return 0;
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    QTextStream err(stderr);
    if (a.size() < 3) {
        err << usage;
        return 2;
    }
    const QString command = a[2];
    if ((command == QLatin1String("remember") && a.size() == 5) || (command == QLatin1String("server") && a.size() == 8)) {
        err << "vorlent-settings: passwords are not taken on the command line, where the process list shows them; "
               "give the password on standard input\n"
            << usage;
        return 2;
    }
    const auto secret = [&](const QString &prompt) {
        const std::optional<QString> text = readSecret(prompt);
        if (!text)
            err << "vorlent-settings: no password on standard input\n";
        return text;
    };
    IniFile ini(a[1]);
    if (!ini.readError().isEmpty()) {
        // Saved, it would lose every setting it holds.
        err << "vorlent-settings: " << a[1] << " cannot be read (" << ini.readError() << "); it is left as it was\n";
        return 1;
    }
    const QByteArray key = machineKey();
    QStringList refused;
    if (command == QLatin1String("remember") && a.size() == 4) {
        const std::optional<QString> password = secret(QStringLiteral("Password of %1: ").arg(a[3]));
        if (!password)
            return 2;
        refused = writeRememberedLogin(ini, a[3], *password, key);
    } else if (command == QLatin1String("server") && a.size() == 7) {
        const std::optional<QString> password = secret(QStringLiteral("Password of the account %1: ").arg(a[6]));
        if (!password)
            return 2;
        refused = writeServerSettings(ini, {a[3], IniFile::parseInteger(a[4], DefaultServer::port), a[5], a[6], *password}, key);
    } else if (command == QLatin1String("ptodb") && a.size() == 5) {
        const std::optional<QString> password = secret(QStringLiteral("Password of %1 on the local database: ").arg(a[4]));
        if (!password)
            return 2;
        if (password->size() > RememberedPassword::maxLength) {
            err << "vorlent-settings: the password is longer than " << RememberedPassword::maxLength
                << " characters and cannot be kept scrambled\n";
            return 2;
        }
        refused = writeLocalDatabaseSettings(ini, a[3], a[4], *password, key);
    } else if (command == QLatin1String("set") && a.size() == 6) {
        if (!ini.writeString(a[3], a[4], a[5]))
            refused.append(QStringLiteral("SECTION KEY VALUE"));
    } else {
        err << usage;
        return 2;
    }
    if (!refused.isEmpty()) {
        // Written, the rest of the line would read back as other settings; nothing is saved.
        err << "vorlent-settings: a section, key or value with a line break or NUL is not written (";
        err << refused.join(QStringLiteral(", ")) << "); the file is left as it was\n";
        return 2;
    }
    QString error;
    if (!ini.save(&error)) {
        err << "vorlent-settings: " << error << "\n";
        return 1;
    }
    return 0;
}
