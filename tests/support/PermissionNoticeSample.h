/*
 * Builds a SOAP-wrapped permission notice as UTF-8 bytes. A test sets the public fields, then
 * calls xml(), which assembles the registration and transit fragments and drops them into one
 * fixed template.
 */
#pragma once
#include <QByteArray>
#include <QString>

// A permission notice as customs send it, with the parts the permission sheet reads; each
// part can be left out.
struct PermissionNoticeSample {
    // This is the element around Custom inside DocumentBody. %1 appears twice in the template, so
    // the opening and closing tags both take this name.
    QString envelopeRoot = QStringLiteral("TD");
    bool withTransit = true;
    bool withRegistrationDate = true;
    bool withRegistrationTime = true;

    QByteArray xml() const
    {
        // NOM_REG and LNP_REG are always present; only the date and time between them are
        // optional, and they keep that order when both are set.
        QString registration = QStringLiteral("<NOM_REG>06611/040326/0000123</NOM_REG>");
        if (withRegistrationDate)
            registration += QStringLiteral("<DATE_REG>04.03.2026</DATE_REG>");
        if (withRegistrationTime)
            registration += QStringLiteral("<TIME_REG>10:20:30</TIME_REG>");
        registration += QStringLiteral("<LNP_REG>0042</LNP_REG>");
        // With withTransit false the %3 slot is empty, so GC_0 is followed directly by the closing
        // Custom tag.
        const QString transit = withTransit ? QStringLiteral("<GD_0><DEST_PLACE>07260</DEST_PLACE>"
                                                             "<STAMP_NUMBERS>BY000123</STAMP_NUMBERS>"
                                                             "<TRANSIT_DATE>09.03.2026</TRANSIT_DATE></GD_0>")
                                            : QString();
        // The three-argument arg fills %1, %2 and %3 in a single pass, so any percent markers
        // inside the inserted fragments are not substituted again.
        return QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                   "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                   "<DocumentPermissionNotice xmlns=\"http://customs.example.org/CustomsService\"><NoticeInfo>"
                   "<DocumentID>SRV-1</DocumentID><PermissionNumber>РЗ-0611-000123</PermissionNumber>"
                   "<DatePermitted>2026-03-04T11:22:33</DatePermitted>"
                   "<Document><DocumentBody><%1><Custom><GA_0>%2</GA_0><GC_0><LNP_RAZR>0077</LNP_RAZR></GC_0>%3"
                   "</Custom></%1></DocumentBody></Document></NoticeInfo></DocumentPermissionNotice>"
                   "</s:Body></s:Envelope>")
            .arg(envelopeRoot, registration, transit)
            .toUtf8();
    }
};
