#include "document/Document.h"

#include <openssl/asn1.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <memory>

namespace {

// The taxpayer number (УНП) of the certificate's owner, digits only; empty when the certificate
// cannot be read or has no taxpayer-number extension.
QString certificateTaxpayerNumber(const QByteArray &der)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
    std::unique_ptr<X509, decltype(&X509_free)> certificate(d2i_X509(nullptr, &bytes, long(der.size())), X509_free);
    std::unique_ptr<ASN1_OBJECT, decltype(&ASN1_OBJECT_free)> taxpayerId(OBJ_txt2obj("1.2.112.1.2.1.1.1.1.2", 1),
                                                                         ASN1_OBJECT_free);
    if (!certificate || !taxpayerId)
        return {};
    const int index = X509_get_ext_by_OBJ(certificate.get(), taxpayerId.get(), -1);
    if (index < 0)
        return {};
    // The extension value as stored (its encoding included); only the digits count.
    const ASN1_OCTET_STRING *value = X509_EXTENSION_get_data(X509_get_ext(certificate.get(), index));
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(ASN1_STRING_get0_data(value)),
                                           ASN1_STRING_length(value));
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

} // namespace

qint32 Document::CheckUNP(const array_of_string &unp, const QString &cert)
{
    const QString number = certificateTaxpayerNumber(QByteArray::fromBase64(cert.toLatin1()));
    return !number.isEmpty() && unp.contains(number) ? 1 : 0;
}
