#pragma once
#include "document/ResultStatus.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <bitset>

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
    int restriction = 0; // bits: 1 no settings tab, 2 no remembered credentials, 4 restricted workstation
    QString keySerial;
    QString docTypes;
    QString autoDownload; // cs_auto: "1" allows the automatic notice download
    bool epiKeyEnabled = false;
    bool epiSearchEnabled = false;
    QString certSerial;
    int lastMessageId = 0;
    int entpId = 0;
    int msgMode = 0;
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
};


struct CustomsOffice {
    QString ptoCode;
    QString ptoName;
};
using CustomsOfficeList = QList<CustomsOffice>;
