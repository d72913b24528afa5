#pragma once
#include "document/DocumentDefaults.h"
#include "document/ResultStatus.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <bitset>

// Bits of UserInfo::restriction (cs_restr).
namespace Restriction {
constexpr int noSettingsTab = 1;
constexpr int noRememberedCredentials = 2;
constexpr int restrictedWorkstation = 4;
} // namespace Restriction

// UserInfo::entpId (ep_id) of the server operator's own enterprise: its users have the vehicle
// search tab, the preliminary-information search and the carrier details of guarantee certificates.
constexpr int operatorEnterpriseId = 1;

// Values of UserInfo::msgMode ("ShowMessageMode"): the message window closes only after its
// countdown at 0, at once above 0; at 2 no server messages are fetched at all.
namespace MessageMode {
constexpr int countdown = 0;
constexpr int none = 2;
} // namespace MessageMode

// The logged-in user, filled by Session::authorize.
struct UserInfo {
    QString uName;
    QString uPass;
    bool uSaveSettings = false;
    int userId = 0;
    int userBan = 0;
    int loginStatus = 0;
    QString ptoDef;
    QString ptoDefEk;
    int restriction = 0; // Restriction bits
    QString keySerial;
    QString docTypes;
    QString autoDownload; // cs_auto: "1" allows the automatic notice download
    bool epiKeyEnabled = false;
    bool epiSearchEnabled = false;
    QString certSerial;
    int lastMessageId = 0;
    int entpId = 0; // operatorEnterpriseId or a customer enterprise
    int msgMode = MessageMode::countdown;
    QString entpUnp;
};

// The server setup (Session::readSetup) and the local settings that travel with it.
struct SetupInfo {
    bool isUpdateAvailable = false;
    QString minVersion;
    QString maxVersion;
    QString updateURL;
    QString certHelpURL;
    QString helpPhones;
    std::bitset<256> corrStatus; // statuses in which a document may be corrected
    QByteArray caCert;           // the certification authority's root certificate (DER)
    quint32 caCertLength = 0;
    int warningPeriod = 0;
    QString ptoDBPath;
    QString ptoDBUser;
    QString ptoDBPassw;
    QString ptoDepartment;
    int branchId = 0;
    bool useCryptoXML = false;
    qint64 maxDocumentSize = defaultMaxDocumentSize;                  // "MaxDocumentSizeMB"
    QString customsServiceNamespace = defaultCustomsServiceNamespace; // "CustomsServiceNamespace"
};

struct CustomsOffice {
    QString ptoCode;
    QString ptoName;
};
using CustomsOfficeList = QList<CustomsOffice>;
