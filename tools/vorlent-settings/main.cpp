// vorlent-settings: writes the settings that are kept scrambled with this computer's
// machine key, which an administrator (or the demo script) cannot write by hand.
//   vorlent-settings FILE remember LOGIN PASSWORD
//   vorlent-settings FILE server HOST PORT DATABASE ACCOUNT ACCOUNT_PASSWORD
//   vorlent-settings FILE set SECTION KEY VALUE
//   vorlent-settings FILE ptodb PATH USER          (the password is read from standard input)
//   vorlent-settings --help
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
        "usage: vorlent-settings FILE remember LOGIN PASSWORD\n"
        "       vorlent-settings FILE server HOST PORT DATABASE ACCOUNT ACCOUNT_PASSWORD\n"
        "       vorlent-settings FILE set SECTION KEY VALUE\n"
        "       vorlent-settings FILE ptodb PATH USER   (password on standard input)\n");
    if (argc == 2 && answerHelpOrVersion(argc, argv, "vorlent-settings", usage))
        return 0;
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    QTextStream err(stderr);
    if (a.size() < 3) {
        err << usage;
        return 2;
    }
    IniFile ini(a[1]);
    const QString command = a[2];
    const QByteArray key = machineKey();
    if (command == QLatin1String("remember") && a.size() == 5) {
        ini.writeString("Setup", "UserName", a[3]);
        ini.writeString("Setup", "UserPass", RememberedPassword::scramble(a[4], key));
        ini.writeString("Setup", "User", "$00");
    } else if (command == QLatin1String("server") && a.size() == 8) {
        writeServerSettings(ini, {a[3], IniFile::parseInteger(a[4], DefaultServer::port), a[5], a[6], a[7]}, key);
    } else if (command == QLatin1String("ptodb") && a.size() == 5) {
        // The password never appears on the command line: one line of standard input.
        QString password = QTextStream(stdin).readLine();
        if (password.endsWith(QLatin1Char('\r')))
            password.chop(1);
        if (password.size() > RememberedPassword::maxLength) {
            err << "vorlent-settings: the password is longer than " << RememberedPassword::maxLength
                << " characters and cannot be kept scrambled\n";
            return 2;
        }
        writeLocalDatabaseSettings(ini, a[3], a[4], password, key);
    } else if (command == QLatin1String("set") && a.size() == 6) {
        ini.writeString(a[3], a[4], a[5]);
    } else {
        err << usage;
        return 2;
    }
    QString error;
    if (!ini.save(&error)) {
        err << "vorlent-settings: " << error << "\n";
        return 1;
    }
    return 0;
}
