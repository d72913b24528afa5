/*
 * Installs a user's personal certificate and the authority's root certificate into file-based
 * certificate stores and builds the Russian texts reported about it. installFromServer fetches the
 * personal certificate through the session and hands it to install together with the root bytes
 * from the session setup. install tries each part independently. summary turns the result into the
 * message shown afterwards.
 */
#include "CertificateInstallation.h"

#include "Certificate.h"
#include "CertificateStore.h"
#include "CertificateView.h"
#include "platform/FolderPath.h"
#include "server/MessageCalls.h"
#include "server/Session.h"

namespace CertificateInstallation {

namespace {

bool installPersonal(const QString &storeLocation, const QByteArray &der, QStringList &olderNotRemoved)
{
    // Bytes that do not parse as exactly one certificate leave the personal part not installed,
    // without touching the store.
    const std::optional<Certificate> certificate = Certificate::fromDer(der);
    if (!certificate)
        return false;
    CertificateStore store(storeLocation, CertificateStore::personal);
    if (!store.open())
        return false;
    // Added first, the older ones removed after: a failed add leaves the store as it was.
    if (store.add(*certificate, true) != CertificateStore::AddResult::Added)
        return false;
    const QString serial = certificate->subjectSerial();
    if (!serial.isEmpty()) {
        // Older certificates are matched by subject serial and excluded by thumbprint, so the one
        // just written is never removed. Each failed removal adds the store's last error.
        for (const CertificateStore::Entry &other : store.certificates())
            if (other.certificate.thumbprint() != certificate->thumbprint()
                && other.certificate.subjectSerial() == serial && !store.remove(other))
                olderNotRemoved << store.errorString();
    }
    return true;
}

bool installRoot(const QString &storeLocation, const QByteArray &caCert, quint32 caCertLength)
{
    // A zero length or one beyond the buffer is rejected before slicing, so left() never receives
    // an impossible count.
    if (caCertLength == 0 || caCertLength > quint32(caCert.size()))
        return false;
    const std::optional<Certificate> certificate = Certificate::fromDer(caCert.left(qsizetype(caCertLength)));
    if (!certificate)
        return false;
    CertificateStore store(storeLocation, CertificateStore::root);
    // Only Failed counts as not installed; AlreadyExists is success because the root is written
    // without replacing.
    return store.open() && store.add(*certificate, false) != CertificateStore::AddResult::Failed;
}

QString installedText(bool installed)
{
    return installed ? QStringLiteral("установлен.") : QStringLiteral("не установлен.");
}

} // namespace

Result install(const QString &storeLocation, const QByteArray &personal, const QByteArray &caCert, quint32 caCertLength)
{
    // Both parts are tried whatever the other's outcome.
    Result result;
    result.personalInstalled = installPersonal(storeLocation, personal, result.olderNotRemoved);
    result.rootInstalled = installRoot(storeLocation, caCert, caCertLength);
    return result;
}

QString summary(const Result &result)
{
    // Lines are separated by CRLF throughout the message.
    QString text = QStringLiteral("Проверьте правильность установки сертификатов в хранилищах \"Личные сертификаты\" и "
                                  "\"Доверенные корневые центры сертификации\"\r\n")
                   + QStringLiteral("\r\nСертификат Удостоверяющего центра: ") + installedText(result.rootInstalled)
                   + QStringLiteral("\r\n") + QStringLiteral("Личный сертификат: ") + installedText(result.personalInstalled)
                   + QStringLiteral("\r\n");
    for (const QString &error : result.olderNotRemoved)
        text += CertificateView::deleteFailed(error) + QStringLiteral("\r\n");
    return text + QStringLiteral("\r\nНажмите \"ОК\" для перехода в менеджер сертификатов.");
}

QString noPersonalCertificateMessage(const QString &helpPhones)
{
    return QStringLiteral("Не найдено данных о личном сертификате.\r\nСвяжитесь с РУП \"Тарвенис\" для выяснения "
                          "причин.\r\nНомера телефонов: ")
           + helpPhones;
}

QString proposedFileName(const QString &certSerial)
{
    // The serial is passed through lastPathComponent before ".cer" is appended.
    return lastPathComponent(certSerial) + QStringLiteral(".cer");
}

Fetched fetchPersonal(Session &session)
{
    Fetched fetched;
    fetched.der = MessageCalls(session).getCertificateStream();
    // No certificate from the server yields the message with the setup's help phone numbers
    // instead.
    if (!fetched.der)
        fetched.errorMessage = noPersonalCertificateMessage(session.setup.helpPhones);
    return fetched;
}

FromServer installFromServer(Session &session, const QString &storeLocation)
{
    FromServer outcome;
    const Fetched personal = fetchPersonal(session);
    // Without a personal certificate nothing is installed: fetched stays false and result keeps
    // its defaults.
    if (!personal.der) {
        outcome.message = personal.errorMessage;
        return outcome;
    }
    outcome.fetched = true;
    outcome.result = install(storeLocation, *personal.der, session.setup.caCert, session.setup.caCertLength);
    outcome.message = summary(outcome.result);
    return outcome;
}

} // namespace CertificateInstallation
