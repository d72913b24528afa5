#pragma once
#include "DocumentStatuses.h"
#include "MessageTemplates.h"
#include "Permissions.h"
#include "SessionRecords.h"
#include "ZotraConnection.h"
#include "platform/Version.h"

#include <optional>

// The names the user knows the fields by, for a message about the text typed or read into them.
namespace SessionFields {
inline const QString login = QStringLiteral("Имя пользователя");
inline const QString password = QStringLiteral("Пароль");
inline const QString systemUser = QStringLiteral("Имя пользователя компьютера");
inline const QString currentPassword = QStringLiteral("Текущий пароль");
inline const QString newPassword = QStringLiteral("Новый пароль");
inline const QString defaultOffice = QStringLiteral("Для всех типов");
inline const QString defaultOfficeEk = QStringLiteral("Для ЭДТ ЭК");
inline const QString listSearch = QStringLiteral("Поиск по номеру");
inline const QString epiNumber = QStringLiteral("Номер ЭПИ (УИНП)");
inline const QString vehicleNumber = QStringLiteral("Номер машины");
inline const QString outgoingNumber = QStringLiteral("Исходящий номер документа");
} // namespace SessionFields

// The session: the connection to the transport server and the session records. The calls of
// one concern each live in a small class over the session (DocumentListCalls, FileCalls,
// SubmissionCalls, MessageCalls, SearchCalls). Server errors are thrown as ZotraError to the
// caller unless a method says otherwise; nothing here shows anything to the user.
class Session
{
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    QString version = vorlentVersion.toString();
    QString adapterAddress;
    UserInfo user;
    SetupInfo setup;
    PermissionList permissionList;
    CustomerAgentList customerAgents;
    MessageTemplates templates;
    DocumentStatuses statusTypes;
    DocumentStatuses fileTypes;

    // The connection; its settings (address, port, database, account, password) are set by the caller.
    ZotraConnection connection;

    // Connects unless connected; the server library's error text when that fails.
    std::optional<QString> connect();
    void disconnect();

    // False when the server cannot be reached or sends no setup.
    bool readSetup();
    int authorize(const QString &login, const QString &pass, const QString &userWindows);
    bool changePass(const QString &oldPass, const QString &newPass);
    bool changePtoDef(const QString &ptoDef, const QString &ptoDefEK);
    // The login of the process owner in upper case; empty when it cannot be told.
    QString systemUserName();

    void readPermissions();
    void readCustomerAgent();
    void readMessageTemplates();

    // The user's name and password as the procedures take them (param1, param2 unless named).
    ZotraParams credentials(const QString &loginName = QStringLiteral("param1"),
                            const QString &passwordName = QStringLiteral("param2")) const;

private:
    int resultOf(const QString &sql, const ZotraParams &params);
};
