#pragma once
#include "Certificate.h"

#include <QString>
#include <QStringList>

// What the certificate manager shows of the stores and of one certificate.
namespace CertificateView {

// The store's name as users know it: "Личные сертификаты" for "MY", "Доверенные корневые
// центры сертификации" for "ROOT".
QString storeTitle(const QString &storeName);

// Column captions of a store's list and a certificate's cells under them: to whom, by whom,
// valid from, valid to.
QStringList columnCaptions();
QStringList cells(const Certificate &certificate);

// Everything that tells one certificate from another, one item a line.
QString details(const Certificate &certificate);

// The question before a certificate is deleted, and the message when that fails.
QString deleteQuestion(const Certificate &certificate);
QString deleteFailed(const QString &error);

inline const QString windowTitle = QStringLiteral("Менеджер сертификатов");

} // namespace CertificateView
