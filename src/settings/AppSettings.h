#pragma once
#include "document/DocumentDefaults.h"
#include "platform/DefaultServer.h"
#include "settings/AutoMode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class IniFile;
class PasswordKeeper;
class Session;

// Windows colour value (0x00BBGGRR, or a system-colour constant such as -16777208).
using WinColor = int;

struct RowStyle {
    WinColor background;
    WinColor textColor;
};

// The list rows' colours when the settings file has none: white and light grey behind the
// system's window text colour.
inline constexpr WinColor systemWindowTextColor = -16777208;
inline constexpr RowStyle defaultEvenRowStyle {16777215, systemWindowTextColor};
inline constexpr RowStyle defaultOddRowStyle {15724527, systemWindowTextColor};

// Everything the client keeps in its settings file, read once at start-up and
// written back once at close.
struct AppSettings {
    // [Setup]
    QString userName;
    QString userPass;                   // as stored: scrambled
    bool restrictedWorkstation = false; // User = "$04"
    QString uvdInbox;
    QString uvdOutbox;
    bool trayIcon = true;
    int autoMode = AutoMode::download;
    bool deleteCompletedDocuments = true;
    bool logging = true;
    int serverPort = DefaultServer::port;
    QString barcodeTemplate;
    QString documentsPath;
    int pingInterval = 0;
    int showMessageMode = 0;
    QString cryptoXML = QStringLiteral("0");
    // Outgoing documents: the largest file or archive entry read, and the customs-service
    // namespace of the requests the client builds.
    qint64 maxDocumentSize = defaultMaxDocumentSize;
    QString customsServiceNamespace; // read() fills it, from the file or the built-in address
    // [Styles]: "Even" colours records 0, 2, 4 ... (rows 1, 3, 5 ... to the user).
    RowStyle evenStyle = defaultEvenRowStyle;
    RowStyle oddStyle = defaultOddRowStyle;
    // [PTODB]
    QString ptoDBPath;
    QString ptoDBUser = QStringLiteral("SYSDBA");
    QString ptoDBPassw = QStringLiteral("orchidvex"); // unscrambled when stored scrambled
    QString ptoDepartment;
    // [Server]: where the transport server is; the account password is kept scrambled
    // with the machine key, as the remembered password is, and defaults to the
    // transport server's issued client password.
    QString serverAddress = DefaultServer::host.toString();
    QString database = DefaultServer::database.toString();
    QString account = DefaultServer::account.toString();
    QString accountPassword = DefaultServer::accountPassword.toString();
    // RequireTLS (default 1): no connection without TLS, the server's certificate and name are
    // checked; RequireTLS=0 is the explicit way to an unchecked server. CAFile: a certificate
    // authority trusted beside the system's (naming one requires TLS too).
    bool requireTls = true;
    QString caFile;

    void read(const IniFile &ini, const QByteArray &machineKey);
    // What the session takes from the settings read at start: the server connection, the
    // message mode, the signing component, the document limits and the customs office.
    void applyTo(Session &session) const;
};

// What the close sequence needs to know of the session.
struct SessionAtClose {
    bool remembered = false; // UserInfo.uSaveSettings
    QString userName;
    QString password;
    int restriction = 0;
    QString barcodeTemplate;
    QString documentsPath;
    bool doDeleteDocument = true;
    bool saveStyles = false;
    RowStyle evenStyle = defaultEvenRowStyle;
    RowStyle oddStyle = defaultOddRowStyle;
};

// Where the transport server is (the account password scrambled with the machine key);
// written by the settings tool and by tests, read back by AppSettings::read. The writers below
// write what the file can hold and return the keys they refused ("[Section] Key"): a text with
// a line break or NUL is never written (IniFile::canHold).
struct ServerSettings {
    QString host;
    int port = DefaultServer::port;
    QString database;
    QString account;
    QString accountPassword;
};
QStringList writeServerSettings(IniFile &ini, const ServerSettings &server, const QByteArray &machineKey);

// Where the local customs-office database is and its account (the password scrambled with the
// machine key); written by the settings tool, read back by AppSettings::read.
QStringList writeLocalDatabaseSettings(IniFile &ini, const QString &path, const QString &user,
                                       const QString &password, const QByteArray &machineKey);
// The remembered login (its password scrambled with the machine key), as the settings tool writes it.
QStringList writeRememberedLogin(IniFile &ini, const QString &userName, const QString &password,
                                 const QByteArray &machineKey);

// Applies the close-sequence writes to the file (not saved here). A remembered password goes
// to the keyring when one is given and takes it (UserPass then stays empty), else into the
// file in its scrambled form; a session not remembered removes the file's user from the keyring.
QStringList writeSettingsAtClose(IniFile &ini, const SessionAtClose &session, const QByteArray &machineKey,
                                 PasswordKeeper *keyring = nullptr);

// The remembered password at start-up: the file's scrambled form when it holds one, else what
// the keyring keeps for the remembered user; empty when neither has it.
QString rememberedPassword(const AppSettings &settings, const QString &settingsPath, const QByteArray &machineKey,
                           PasswordKeeper *keyring);
// The keyring entry of userName's remembered password: one per settings file.
QString keyringKey(const QString &settingsPath, const QString &userName);

// The client's default settings-file and log paths: beside the executable when that
// folder is writable, otherwise in the user's configuration and state folders.
QString defaultSettingsPath();
// The client's default settings file as a companion program beside it finds it (vorlent.INI).
QString clientSettingsPath();
QString defaultLogPath();
