/*
 * Builds the Russian texts the certificate screens show: store titles, table columns and cells, a
 * details block, and the delete question and failure. Dates come from the certificate in UTC and
 * are shown in local time.
 */
#include "CertificateView.h"

namespace CertificateView {

namespace {

QString dateText(const QDateTime &utc)
{
    // An invalid date, as Certificate gives for an unreadable time, shows as an empty cell.
    return utc.isValid() ? utc.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
}

} // namespace

QString storeTitle(const QString &storeName)
{
    if (storeName == QLatin1String("MY"))
        return QStringLiteral("Личные сертификаты");
    if (storeName == QLatin1String("ROOT"))
        return QStringLiteral("Доверенные корневые центры сертификации");
    // Any other store name is shown as it is.
    return storeName;
}

QStringList columnCaptions()
{
    return {QStringLiteral("Кому выдан"), QStringLiteral("Кем выдан"), QStringLiteral("Действителен с"),
            QStringLiteral("Действителен по")};
}

QStringList cells(const Certificate &certificate)
{
    // The cells follow the order of columnCaptions: subject, issuer, valid from, valid to.
    return {certificate.subject(), certificate.issuer(), dateText(certificate.notBefore()),
            dateText(certificate.notAfter())};
}

QString details(const Certificate &certificate)
{
    QString text = QStringLiteral("Кому выдан: ") + certificate.subject()
                   + QStringLiteral("\nКем выдан: ") + certificate.issuer()
                   + QStringLiteral("\nДействителен с: ") + dateText(certificate.notBefore())
                   + QStringLiteral("\nДействителен по: ") + dateText(certificate.notAfter())
                   + QStringLiteral("\nСерийный номер сертификата: ") + certificate.serialNumber();
    const QString subjectSerial = certificate.subjectSerial();
    // The owner's serial line appears only when the subject has a SERIALNUMBER attribute.
    if (!subjectSerial.isEmpty())
        text += QStringLiteral("\nСерийный номер владельца: ") + subjectSerial;
    return text + QStringLiteral("\nОтпечаток (SHA-1): ") + certificate.thumbprint();
}

QString deleteQuestion(const Certificate &certificate)
{
    // The subject and end date let the user tell apart several certificates of the same owner.
    return QStringLiteral("Удалить сертификат \"") + certificate.subject() + QStringLiteral("\" (действителен по ")
           + dateText(certificate.notAfter()) + QStringLiteral(")?");
}

QString deleteFailed(const QString &error)
{
    // The error text comes from CertificateStore::errorString, which already includes the file
    // path.
    return QStringLiteral("Не удалось удалить сертификат: ") + error;
}

} // namespace CertificateView
