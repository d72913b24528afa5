#pragma once
#include "DocumentStatuses.h"
#include "MessageTemplates.h"
#include "Permissions.h"
#include "SessionRecords.h"
#include "ZotraConnection.h"

// Texts of the error reports TDM shows through UserPrompts.
namespace DMText {
inline const QString connectionErrorCaption = QStringLiteral("Ошибка соединения Vorlent");
inline const QString userNameErrorCaption = QStringLiteral("Ошибка");
QString connectionError(const QString &server, int port, const QString &errmsg);
QString userNameError(const QString &errmsg);
} // namespace DMText

// The session: the connection to the transport server, the session records and lists, and
// every server procedure as a method. Server errors are thrown as ZotraError to the caller
// unless a method says otherwise. No window lives here: reports go through UserPrompts.
class TDM
{
public:
    TDM();
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    QString currVersion = QStringLiteral("3.1.10");
    QString macAddr;
    TUserInfo UI;
    TSetupInfo SI;
    TPermissionList permissionList;
    TCustomerAgentList customer_agentList;
    TMessageTemplates templateList;
    TDocumentStatuses statusTypes;
    TDocumentStatuses messageTypes;

    // The connection MC; its settings (address, port, database, account, password) are set by the caller.
    ZotraConnection MC;

    bool Connect();
    void Disconnect();
    // The connection error report; not shown again while the previous one is still open.
    void ShowError(const QString &errmsg);

    bool readSetup();
    int authorize(const QString &login, const QString &pass, const QString &userWindows);
    bool changePass(const QString &oldPass, const QString &newPass);
    bool changePtoDef(const QString &ptoDef, const QString &ptoDefEK);
    QString GetUserName_Windows();

    void readPermissions();
    void readCustomerAgent();
    void readMessageTemplates();

private:
    ZotraParams credentials() const;
    int resultOf(const QString &sql, const ZotraParams &params);
};
