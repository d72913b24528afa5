#include "AppSettings.h"

#include "settings/Keyring.h"
#include "settings/RememberedPassword.h"
#include "document/CommonUtils.h"
#include "document/SignComponents.h"
#include "platform/IniFile.h"
#include "server/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString setup = QStringLiteral("Setup");
const QString styles = QStringLiteral("Styles");
const QString ptodb = QStringLiteral("PTODB");
const QString serverSection = QStringLiteral("Server");
const QString restrictedMode = QStringLiteral("$04");

QString pathBesideExecutable(const QString &suffix, QStandardPaths::StandardLocation fallback,
                             const QString &baseName = QString())
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    if (QFileInfo(exe.absolutePath()).isWritable())
        return exe.absolutePath() + QLatin1Char('/') + (baseName.isEmpty() ? exe.completeBaseName() : baseName) + suffix;
    QString dir = QStandardPaths::writableLocation(fallback);
    if (fallback == QStandardPaths::GenericConfigLocation)
        dir += QStringLiteral("/vorlent");
    QDir().mkpath(dir);
    return dir + QStringLiteral("/vorlent") + suffix;
}
} // namespace

void AppSettings::read(const IniFile &ini, const QByteArray &machineKey)
{
    userName = ini.readString(setup, QStringLiteral("UserName"), QString());
    userPass = ini.readString(setup, QStringLiteral("UserPass"), QString());
    uvdInbox = ini.readString(setup, QStringLiteral("UVDInbox"), QString());
    uvdOutbox = ini.readString(setup, QStringLiteral("UVDOutbox"), QString());
    trayIcon = ini.readString(setup, QStringLiteral("TrayIcon"), QStringLiteral("1")) != QLatin1String("0");
    autoMode = ini.readInteger(setup, QStringLiteral("AutoMode"), 1);
    deleteCompletedDocuments = ini.readBool(setup, QStringLiteral("DeleteCompletedDocuments"), true);
    logging = ini.readInteger(setup, QStringLiteral("Logging"), 1) == 1;
    serverPort = ini.readInteger(setup, QStringLiteral("ServerPort"), DefaultServer::port);
    barcodeTemplate = ini.readString(setup, QStringLiteral("BarcodeTemplate"), QString());
    restrictedWorkstation = ini.readString(setup, QStringLiteral("User"), QStringLiteral("$00")) == restrictedMode;
    documentsPath = ini.readString(setup, QStringLiteral("DocumentsPath"), QString());
    evenStyle.background = ini.readInteger(styles, QStringLiteral("BackgroundEven"), defaultEvenRowStyle.background);
    evenStyle.textColor = ini.readInteger(styles, QStringLiteral("TextColorEven"), defaultEvenRowStyle.textColor);
    oddStyle.background = ini.readInteger(styles, QStringLiteral("BackgroundOdd"), defaultOddRowStyle.background);
    oddStyle.textColor = ini.readInteger(styles, QStringLiteral("TextColorOdd"), defaultOddRowStyle.textColor);
    pingInterval = ini.readInteger(setup, QStringLiteral("PingInterval"), 0);
    showMessageMode = ini.readInteger(setup, QStringLiteral("ShowMessageMode"), 0);
    cryptoXML = ini.readString(setup, QStringLiteral("CryptoXML"), QStringLiteral("0"));
    const int maxMiB = ini.readInteger(setup, QStringLiteral("MaxDocumentSizeMB"), 512);
    maxDocumentSize = (maxMiB > 0 ? maxMiB : 512) * 1024LL * 1024;
    // The requests' namespace is always a ".../CustomsService" address; anything else keeps the default.
    const QString ns = ini.readString(setup, QStringLiteral("CustomsServiceNamespace"), QString());
    customsServiceNamespace = ns.endsWith(QLatin1String("/CustomsService")) ? ns : ::customsServiceNamespace();
    ptoDBPath = ini.readString(ptodb, QStringLiteral("PTODBPath"), QString());
    ptoDBUser = ini.readString(ptodb, QStringLiteral("PTODBUser"), QStringLiteral("SYSDBA"));
    // Kept scrambled like the other secrets; a value that is not in the scrambled form is an
    // administrator's plain entry and is used as written.
    const QString storedPtoPassword = ini.readString(ptodb, QStringLiteral("PTODBPassw"), QStringLiteral("orchidvex"));
    const QString ptoPasswordText = RememberedPassword::unscramble(storedPtoPassword, machineKey);
    ptoDBPassw = ptoPasswordText.isEmpty() ? storedPtoPassword : ptoPasswordText;
    ptoDepartment = ini.readString(ptodb, QStringLiteral("PTODepartment"), QString());

    serverAddress = ini.readString(serverSection, QStringLiteral("Host"), DefaultServer::host.toString());
    database = ini.readString(serverSection, QStringLiteral("Database"), DefaultServer::database.toString());
    account = ini.readString(serverSection, QStringLiteral("Account"), DefaultServer::account.toString());
    const QString storedAccountPassword = ini.readString(serverSection, QStringLiteral("AccountPassword"), QString());
    const QString accountPasswordText = RememberedPassword::unscramble(storedAccountPassword, machineKey);
    accountPassword = accountPasswordText.isEmpty() ? DefaultServer::accountPassword.toString() : accountPasswordText;
    requireTls = ini.readBool(serverSection, QStringLiteral("RequireTLS"), false);
    caFile = ini.readString(serverSection, QStringLiteral("CAFile"), QString());
}

void writeServerSettings(IniFile &ini, const ServerSettings &server, const QByteArray &machineKey)
{
    ini.writeString(serverSection, QStringLiteral("Host"), server.host);
    ini.writeInteger(setup, QStringLiteral("ServerPort"), server.port);
    ini.writeString(serverSection, QStringLiteral("Database"), server.database);
    ini.writeString(serverSection, QStringLiteral("Account"), server.account);
    ini.writeString(serverSection, QStringLiteral("AccountPassword"),
                    RememberedPassword::scramble(server.accountPassword, machineKey));
}

void writeLocalDatabaseSettings(IniFile &ini, const QString &path, const QString &user, const QString &password,
                                const QByteArray &machineKey)
{
    ini.writeString(ptodb, QStringLiteral("PTODBPath"), path);
    ini.writeString(ptodb, QStringLiteral("PTODBUser"), user);
    // An empty password is written empty: its scrambled form would read back as a plain entry.
    ini.writeString(ptodb, QStringLiteral("PTODBPassw"),
                    password.isEmpty() ? QString() : RememberedPassword::scramble(password, machineKey));
}

QString keyringKey(const QString &settingsPath, const QString &userName)
{
    return userName + QStringLiteral(" @ ") + QFileInfo(settingsPath).absoluteFilePath();
}

QString rememberedPassword(const AppSettings &settings, const QString &settingsPath, const QByteArray &machineKey,
                           PasswordKeeper *keyring)
{
    if (!settings.userPass.isEmpty() || settings.userName.isEmpty() || !keyring)
        return RememberedPassword::unscramble(settings.userPass, machineKey);
    return keyring->read(keyringKey(settingsPath, settings.userName)).value_or(QString());
}

void writeSettingsAtClose(IniFile &ini, const SessionAtClose &s, const QByteArray &machineKey, PasswordKeeper *keyring)
{
    const QString previousUser = ini.readString(setup, QStringLiteral("UserName"), QString());
    if (keyring && !previousUser.isEmpty() && !(s.remembered && previousUser == s.userName))
        keyring->remove(keyringKey(ini.path(), previousUser));
    if (s.remembered && !machineKey.isEmpty()) {
        const bool inKeyring = keyring && keyring->write(keyringKey(ini.path(), s.userName), s.password);
        ini.writeString(setup, QStringLiteral("UserName"), s.userName);
        ini.writeString(setup, QStringLiteral("UserPass"),
                        inKeyring ? QString() : RememberedPassword::scramble(s.password, machineKey));
        ini.writeString(setup, QStringLiteral("User"), QStringLiteral("$00"));
        ini.writeString(setup, QStringLiteral("BarcodeTemplate"), s.barcodeTemplate);
        ini.writeString(setup, QStringLiteral("DocumentsPath"), s.documentsPath);
        ini.writeBool(setup, QStringLiteral("DeleteCompletedDocuments"), s.doDeleteDocument);
    } else {
        ini.writeString(setup, QStringLiteral("UserName"), QString());
        ini.writeString(setup, QStringLiteral("UserPass"), QString());
        ini.writeString(setup, QStringLiteral("User"), (s.restriction & 4) ? restrictedMode : QStringLiteral("$00"));
    }
    if (s.saveStyles) {
        ini.writeInteger(styles, QStringLiteral("BackgroundEven"), s.evenStyle.background);
        ini.writeInteger(styles, QStringLiteral("TextColorEven"), s.evenStyle.textColor);
        ini.writeInteger(styles, QStringLiteral("BackgroundOdd"), s.oddStyle.background);
        ini.writeInteger(styles, QStringLiteral("TextColorOdd"), s.oddStyle.textColor);
    }
}

QString defaultSettingsPath()
{
    return pathBesideExecutable(QStringLiteral(".INI"), QStandardPaths::GenericConfigLocation);
}

QString clientSettingsPath()
{
    return pathBesideExecutable(QStringLiteral(".INI"), QStandardPaths::GenericConfigLocation, QStringLiteral("vorlent"));
}

QString defaultLogPath()
{
    return pathBesideExecutable(QStringLiteral(".log"), QStandardPaths::AppLocalDataLocation);
}

void AppSettings::applyTo(Session &session) const
{
    ZotraConnectionSettings &connection = session.connection.settings;
    connection.host = serverAddress;
    connection.port = serverPort;
    connection.database = database;
    connection.account = account;
    connection.accountPassword = accountPassword;
    connection.requireTls = requireTls;
    connection.caFile = caFile;
    session.user.msgMode = showMessageMode;
    // "CryptoXML" counts only when the signing library's SignXML was found at start.
    session.setup.useCryptoXML = SignComponents::useCryptoXml(SigningLibrary::instance().hasSignXml(), cryptoXML);
    setMaxUnzippedSize(maxDocumentSize);
    setCustomsServiceNamespace(customsServiceNamespace);
    session.setup.ptoDBPath = ptoDBPath;
    session.setup.ptoDBUser = ptoDBUser;
    session.setup.ptoDBPassw = ptoDBPassw;
    session.setup.ptoDepartment = ptoDepartment;
    session.setup.branchId = branchFromDepartment(ptoDepartment);
}
