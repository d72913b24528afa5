#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class Session;

// Putting the authority's root certificate and the user's personal certificate into the
// user's stores ("Установить сертификаты"), and the texts the user gets about it.
namespace CertificateInstallation {

struct Result {
    bool rootInstalled = false;
    bool personalInstalled = false;
    // Why older personal certificates with the same subject serial are still there.
    QStringList olderNotRemoved;
};

// The personal certificate goes into "MY", after which every other certificate there with
// the same subject serial is removed (none when the subject has no serial; why a removal
// failed is kept in olderNotRemoved); the root certificate (the first caCertLength bytes of
// caCert) goes into "ROOT", where finding it already present counts as installed. Bytes that
// are no certificate, or a store that cannot be written, leave that part not installed; the
// other part is still tried.
Result install(const QString &storeLocation, const QByteArray &personal, const QByteArray &caCert, quint32 caCertLength);

// The summary shown after the installation, with a line for each older certificate that
// could not be removed; the certificate manager opens when it is closed.
QString summary(const Result &result);

// Shown when the server has no personal certificate for the user.
QString noPersonalCertificateMessage(const QString &helpPhones);

// The name proposed for saving the personal certificate, and the file filter.
QString proposedFileName(const QString &certSerial);
inline const QString fileFilter = QStringLiteral("Файлы сертификатов (*.cer)");

// "Получить личный сертификат": the certificate from the server, or the message to show instead.
struct Fetched {
    std::optional<QByteArray> der;
    QString errorMessage;
};
Fetched fetchPersonal(Session &session);

// "Установить сертификаты": fetches the personal certificate and installs both. message is
// the error when the server has none (nothing installed, no manager), else the summary.
struct FromServer {
    bool fetched = false;
    Result result;
    QString message;
};
FromServer installFromServer(Session &session, const QString &storeLocation);

} // namespace CertificateInstallation
