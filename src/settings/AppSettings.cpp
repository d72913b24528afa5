/*
 * Reads the client's settings file into AppSettings, hands the server, signing, document and
 * customs-office values to the session, and writes values back for the settings tool and the close
 * sequence through IniFile. Passwords are kept scrambled with the machine key by
 * RememberedPassword. At close a remembered password may go to the keyring instead, under a key
 * built from the settings file's path and the user name, and rememberedPassword looks for it there
 * by the same key. Every writer sends its keys through RefusalCollector and returns the "[Section]
 * Key" names the file would not take.
 */
#include "AppSettings.h"

#include "settings/DepartmentBranch.h"
#include "settings/Keyring.h"
#include "settings/RememberedPassword.h"
#include "document/DocumentDefaults.h"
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
// The "User" key holds "$04" for a restricted workstation; any other value, such as the "$00" the
// writers put there, means not restricted.
const QString restrictedMode = QStringLiteral("$04");

// Writes through the file's one writer and keeps the names of the keys it refused.
class RefusalCollector
{
public:
    explicit RefusalCollector(IniFile &ini) : m_ini(ini) {}
    // A refused key is recorded rather than thrown, so the later writes still run and the caller
    // gets the whole list at once.
    void string(const QString &section, const QString &key, const QString &value)
    {
        if (!m_ini.writeString(section, key, value))
            m_refused.append(QLatin1Char('[') + section + QStringLiteral("] ") + key);
    }
    void integer(const QString &section, const QString &key, int value) { string(section, key, QString::number(value)); }
    QStringList refused() const { return m_refused; }

private:
    IniFile &m_ini;
    QStringList m_refused;
};

// The fallback file is always named "vorlent", whatever baseName is. Example: an executable
// /opt/x/tool in a writable folder gives /opt/x/tool.INI, while a read-only folder gives the
// configuration folder plus "/vorlent/vorlent.INI". mkpath makes sure that folder exists before
// anything is written there.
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
    // Any value other than "0", an empty one included, turns the tray icon on.
    trayIcon = ini.readString(setup, QStringLiteral("TrayIcon"), QStringLiteral("1")) != QLatin1String("0");
    autoMode = ini.readInteger(setup, QStringLiteral("AutoMode"), AutoMode::download);
    deleteCompletedDocuments = ini.readBool(setup, QStringLiteral("DeleteCompletedDocuments"), true);
    // Only exactly 1 turns logging on; 2 or -1 turn it off.
    logging = ini.readInteger(setup, QStringLiteral("Logging"), 1) == 1;
    serverPort = ini.readInteger(setup, QStringLiteral("ServerPort"), DefaultServer::port);
    barcodeTemplate = ini.readString(setup, QStringLiteral("BarcodeTemplate"), QString());
    // Only an exact "$04" marks the workstation as restricted.
    restrictedWorkstation = ini.readString(setup, QStringLiteral("User"), QStringLiteral("$00")) == restrictedMode;
    documentsPath = ini.readString(setup, QStringLiteral("DocumentsPath"), QString());
    evenStyle.background = ini.readInteger(styles, QStringLiteral("BackgroundEven"), defaultEvenRowStyle.background);
    evenStyle.textColor = ini.readInteger(styles, QStringLiteral("TextColorEven"), defaultEvenRowStyle.textColor);
    oddStyle.background = ini.readInteger(styles, QStringLiteral("BackgroundOdd"), defaultOddRowStyle.background);
    oddStyle.textColor = ini.readInteger(styles, QStringLiteral("TextColorOdd"), defaultOddRowStyle.textColor);
    pingInterval = ini.readInteger(setup, QStringLiteral("PingInterval"), 0);
    showMessageMode = ini.readInteger(setup, QStringLiteral("ShowMessageMode"), 0);
    cryptoXML = ini.readString(setup, QStringLiteral("CryptoXML"), QStringLiteral("0"));
    const int maxMiB = ini.readInteger(setup, QStringLiteral("MaxDocumentSizeMB"), 0);
    // Example: MaxDocumentSizeMB=5 gives 5 × 1024 × 1024 = 5242880 bytes, while 0 or a negative
    // value keeps the default. The 1024LL makes the product 64-bit, so a large count cannot
    // overflow int.
    maxDocumentSize = maxMiB > 0 ? maxMiB * 1024LL * 1024 : defaultMaxDocumentSize;
    // The requests' namespace is always a ".../CustomsService" address; anything else keeps the default.
    const QString ns = ini.readString(setup, QStringLiteral("CustomsServiceNamespace"), QString());
    // A namespace with a trailing slash, ".../CustomsService/", fails this test and gets the
    // default.
    customsServiceNamespace = ns.endsWith(QLatin1String("/CustomsService")) ? ns : defaultCustomsServiceNamespace;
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
    // Unlike the PTODB password, an account password that is missing or unscrambles to empty falls
    // back to the built-in one; a plain entry is not used.
    accountPassword = accountPasswordText.isEmpty() ? DefaultServer::accountPassword.toString() : accountPasswordText;
    requireTls = ini.readBool(serverSection, QStringLiteral("RequireTLS"), true);
    caFile = ini.readString(serverSection, QStringLiteral("CAFile"), QString());
}

// The port goes to [Setup] ServerPort and not to [Server], because read() takes serverPort from
// there.
QStringList writeServerSettings(IniFile &ini, const ServerSettings &server, const QByteArray &machineKey)
{
    RefusalCollector out(ini);
    out.string(serverSection, QStringLiteral("Host"), server.host);
    out.integer(setup, QStringLiteral("ServerPort"), server.port);
    out.string(serverSection, QStringLiteral("Database"), server.database);
    out.string(serverSection, QStringLiteral("Account"), server.account);
    // read() unscrambles this with the machine key it is given.
    out.string(serverSection, QStringLiteral("AccountPassword"), RememberedPassword::scramble(server.accountPassword, machineKey));
    return out.refused();
}

QStringList writeLocalDatabaseSettings(IniFile &ini, const QString &path, const QString &user, const QString &password,
                                       const QByteArray &machineKey)
{
    RefusalCollector out(ini);
    out.string(ptodb, QStringLiteral("PTODBPath"), path);
    out.string(ptodb, QStringLiteral("PTODBUser"), user);
    // An empty password is written empty: its scrambled form would read back as a plain entry.
    out.string(ptodb, QStringLiteral("PTODBPassw"),
               password.isEmpty() ? QString() : RememberedPassword::scramble(password, machineKey));
    return out.refused();
}

QStringList writeRememberedLogin(IniFile &ini, const QString &userName, const QString &password,
                                 const QByteArray &machineKey)
{
    RefusalCollector out(ini);
    out.string(setup, QStringLiteral("UserName"), userName);
    out.string(setup, QStringLiteral("UserPass"), RememberedPassword::scramble(password, machineKey));
    // Writing "$00" clears any restricted-workstation mark.
    out.string(setup, QStringLiteral("User"), QStringLiteral("$00"));
    return out.refused();
}

// Example: user "clerk" with settings file vorlent.INI in /opt/x gives "clerk @
// /opt/x/vorlent.INI". The absolute path lets a relative and an absolute name of the same file
// share one entry.
QString keyringKey(const QString &settingsPath, const QString &userName)
{
    return userName + QStringLiteral(" @ ") + QFileInfo(settingsPath).absoluteFilePath();
}

QString rememberedPassword(const AppSettings &settings, const QString &settingsPath, const QByteArray &machineKey,
                           PasswordKeeper *keyring)
{
    // The keyring is asked only when the file has no UserPass, a user is named and a keyring is
    // given. Otherwise the file's form is unscrambled. A keyring with no entry, or one that fails,
    // gives an empty password.
    if (!settings.userPass.isEmpty() || settings.userName.isEmpty() || !keyring)
        return RememberedPassword::unscramble(settings.userPass, machineKey);
    return keyring->read(keyringKey(settingsPath, settings.userName)).value_or(QString());
}

QStringList writeSettingsAtClose(IniFile &ini, const SessionAtClose &s, const QByteArray &machineKey,
                                 PasswordKeeper *keyring)
{
    // Read before any write, because the writes below replace UserName.
    const QString previousUser = ini.readString(setup, QStringLiteral("UserName"), QString());
    // The previous user's keyring entry is removed unless that same user is remembered again. The
    // write further down then overwrites it, so a switched or forgotten user leaves no password
    // behind.
    if (keyring && !previousUser.isEmpty() && !(s.remembered && previousUser == s.userName))
        keyring->remove(keyringKey(ini.path(), previousUser));
    RefusalCollector out(ini);
    // A login the file cannot hold is not remembered at all: its password must not stay behind
    // under the previous name.
    const bool rememberable = IniFile::canHold(s.userName);
    // The name is written only so that the file refuses it and it is reported. The else branch
    // below then clears UserName and UserPass.
    if (s.remembered && !rememberable)
        out.string(setup, QStringLiteral("UserName"), s.userName);
    // An empty machine key also leads to the else branch: with no key the password cannot be
    // scrambled, so the login is not remembered.
    if (s.remembered && rememberable && !machineKey.isEmpty()) {
        // The keyring is tried first. On success UserPass is left empty, and that empty UserPass
        // is what makes rememberedPassword go to the keyring at the next start.
        const bool inKeyring = keyring && keyring->write(keyringKey(ini.path(), s.userName), s.password);
        out.string(setup, QStringLiteral("UserName"), s.userName);
        out.string(setup, QStringLiteral("UserPass"), inKeyring ? QString() : RememberedPassword::scramble(s.password, machineKey));
        out.string(setup, QStringLiteral("User"), QStringLiteral("$00"));
        out.string(setup, QStringLiteral("BarcodeTemplate"), s.barcodeTemplate);
        out.string(setup, QStringLiteral("DocumentsPath"), s.documentsPath);
        out.integer(setup, QStringLiteral("DeleteCompletedDocuments"), s.doDeleteDocument ? 1 : 0);
    } else {
        out.string(setup, QStringLiteral("UserName"), QString());
        out.string(setup, QStringLiteral("UserPass"), QString());
        // The restriction bit carries the restricted-workstation mark over to the next start when
        // no login is remembered.
        const bool restricted = (s.restriction & Restriction::restrictedWorkstation) != 0;
        out.string(setup, QStringLiteral("User"), restricted ? restrictedMode : QStringLiteral("$00"));
    }
    // Without saveStyles the file's existing colours stay as they are.
    if (s.saveStyles) {
        out.integer(styles, QStringLiteral("BackgroundEven"), s.evenStyle.background);
        out.integer(styles, QStringLiteral("TextColorEven"), s.evenStyle.textColor);
        out.integer(styles, QStringLiteral("BackgroundOdd"), s.oddStyle.background);
        out.integer(styles, QStringLiteral("TextColorOdd"), s.oddStyle.textColor);
    }
    return out.refused();
}

QString defaultSettingsPath()
{
    // Named after the executable's own base name when it sits beside it.
    return pathBesideExecutable(QStringLiteral(".INI"), QStandardPaths::GenericConfigLocation);
}

QString clientSettingsPath()
{
    // A fixed "vorlent" base name, so a companion program in the same folder reaches the client's
    // file and not its own.
    return pathBesideExecutable(QStringLiteral(".INI"), QStandardPaths::GenericConfigLocation, QStringLiteral("vorlent"));
}

QString defaultLogPath()
{
    // The log falls back to the application's local data folder, with no "vorlent" subfolder.
    return pathBesideExecutable(QStringLiteral(".log"), QStandardPaths::AppLocalDataLocation);
}

void AppSettings::applyTo(Session &session) const
{
    ZotraConnectionSettings &connection = session.connection.settings;
    connection.host = serverAddress;
    // The port comes from [Setup] ServerPort, while the other connection values come from
    // [Server].
    connection.port = serverPort;
    connection.database = database;
    connection.account = account;
    connection.accountPassword = accountPassword;
    connection.requireTls = requireTls;
    connection.caFile = caFile;
    session.user.msgMode = showMessageMode;
    // "CryptoXML" counts only when the signing library's SignXML was found at start.
    session.setup.useCryptoXML = SignComponents::useCryptoXml(SigningLibrary::instance().hasSignXml(), cryptoXML);
    session.setup.maxDocumentSize = maxDocumentSize;
    session.setup.customsServiceNamespace = customsServiceNamespace;
    session.setup.ptoDBPath = ptoDBPath;
    session.setup.ptoDBUser = ptoDBUser;
    session.setup.ptoDBPassw = ptoDBPassw;
    session.setup.ptoDepartment = ptoDepartment;
    // Example: department "05…" gives branch 3; an empty or unknown code gives 0.
    session.setup.branchId = branchFromDepartment(ptoDepartment);
}
