/*
 * Makes X.509 certificates for tests with OpenSSL. An Authority creates a P-256 key and uses it to
 * sign its own certificate, kept as DER. `issue` then makes personal certificates: each gets a
 * fresh subject key and the attributes given, and the authority's key signs it. Both paths go
 * through `sign`. A null issuer makes the certificate self-issued, and a missing subject key makes
 * it carry the authority's own public key. Failures to create the key, add an attribute or sign
 * throw std::runtime_error.
 */
#pragma once
// Certificates made by the test with OpenSSL: an authority that signs itself and issues
// personal certificates with the subject attributes the test chooses.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>
#include <utility>

namespace TestCertificates {

// Subject attributes by their OpenSSL short names ("C", "serialNumber", "CN", ...), in order.
using Attributes = QList<std::pair<QString, QString>>;

class Authority
{
public:
    // The key is created before the self-signed certificate, because `sign` needs `m_key`.
    explicit Authority(const QString &commonName)
        : m_key(EVP_EC_gen("P-256"), EVP_PKEY_free)
    {
        if (!m_key)
            throw std::runtime_error("no key");
        // Passing a null issuer makes the issuer name equal the subject name. The certificate is
        // valid from one day ago for ten years and has serial number 1.
        m_der = sign({{QStringLiteral("C"), QStringLiteral("ZZ")}, {QStringLiteral("CN"), commonName}}, nullptr,
                     QDateTime::currentDateTimeUtc().addDays(-1), QDateTime::currentDateTimeUtc().addYears(10), 1);
    }

    QByteArray der() const { return m_der; }

    QByteArray issue(const Attributes &subject, const QDateTime &notBefore, const QDateTime &notAfter, long serial) const
    {
        // The authority's own DER is parsed back so its subject can become the new certificate's
        // issuer name.
        const auto *p = reinterpret_cast<const unsigned char *>(m_der.constData());
        std::unique_ptr<X509, decltype(&X509_free)> self(d2i_X509(nullptr, &p, m_der.size()), X509_free);
        // Each personal certificate gets its own new key. The private key is freed after signing,
        // so only the certificate survives.
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
        return sign(subject, self.get(), notBefore, notAfter, serial, key.get());
    }

private:
    // Signs a certificate of subjectKey (own key when none) with the authority's key.
    QByteArray sign(const Attributes &subject, X509 *issuer, const QDateTime &notBefore, const QDateTime &notAfter,
                    long serial, EVP_PKEY *subjectKey = nullptr) const
    {
        std::unique_ptr<X509, decltype(&X509_free)> x(X509_new(), X509_free);
        // Version value 2 is OpenSSL's zero-based code for an X.509 v3 certificate.
        X509_set_version(x.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x.get()), serial);
        // The times are converted through seconds since the epoch, which is UTC whatever the
        // QDateTime's time zone.
        ASN1_TIME_set(X509_getm_notBefore(x.get()), time_t(notBefore.toSecsSinceEpoch()));
        ASN1_TIME_set(X509_getm_notAfter(x.get()), time_t(notAfter.toSecsSinceEpoch()));
        X509_NAME *name = X509_get_subject_name(x.get());
        for (const auto &[key, value] : subject) {
            const QByteArray v = value.toUtf8();
            // Position -1 appends each entry, so the subject keeps the order of `subject`. An
            // unknown short name makes this fail.
            if (!X509_NAME_add_entry_by_txt(name, key.toLatin1().constData(), MBSTRING_UTF8,
                                            reinterpret_cast<const unsigned char *>(v.constData()), int(v.size()), -1, 0))
                throw std::runtime_error("bad attribute");
        }
        X509_set_issuer_name(x.get(), issuer ? X509_get_subject_name(issuer) : name);
        X509_set_pubkey(x.get(), subjectKey ? subjectKey : m_key.get());
        // The signature always uses the authority's key with SHA-256, whichever public key the
        // certificate holds.
        if (!X509_sign(x.get(), m_key.get(), EVP_sha256()))
            throw std::runtime_error("cannot sign");
        unsigned char *out = nullptr;
        // i2d_X509 allocates the output buffer itself. The bytes are copied into a QByteArray
        // before the buffer is freed.
        const int length = i2d_X509(x.get(), &out);
        QByteArray der(reinterpret_cast<const char *>(out), length);
        OPENSSL_free(out);
        return der;
    }

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
    QByteArray m_der;
};

} // namespace TestCertificates
