/*
 * Reads one DER-encoded X.509 certificate with OpenSSL into plain Qt values. These are the subject
 * and issuer in X.500 string form, the serial number in hexadecimal, the validity dates in UTC and
 * a SHA-1 thumbprint of the bytes. Helpers in the anonymous namespace turn each OpenSSL structure
 * into text. fromDer is the only way to fill a Certificate. subjectSerialOf extracts the
 * SERIALNUMBER value from such a subject string.
 */
#include "Certificate.h"

#include <QCryptographicHash>
#include <QTimeZone>

#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <memory>

namespace {

struct X509Free {
    // Lets unique_ptr free the parsed certificate on every return path of fromDer.
    void operator()(X509 *x) const { X509_free(x); }
};

// The attribute keys of the X.500 string form; others are written "OID." and the dotted number.
QString attributeKey(const ASN1_OBJECT *object)
{
    switch (OBJ_obj2nid(object)) {
    case NID_commonName: return QStringLiteral("CN");
    case NID_surname: return QStringLiteral("SN");
    case NID_serialNumber: return QStringLiteral("SERIALNUMBER");
    case NID_countryName: return QStringLiteral("C");
    case NID_localityName: return QStringLiteral("L");
    case NID_stateOrProvinceName: return QStringLiteral("S");
    case NID_streetAddress: return QStringLiteral("STREET");
    case NID_organizationName: return QStringLiteral("O");
    case NID_organizationalUnitName: return QStringLiteral("OU");
    case NID_title: return QStringLiteral("T");
    case NID_givenName: return QStringLiteral("G");
    case NID_initials: return QStringLiteral("I");
    case NID_pkcs9_emailAddress: return QStringLiteral("E");
    case NID_domainComponent: return QStringLiteral("DC");
    case NID_postalCode: return QStringLiteral("PostalCode");
    case NID_description: return QStringLiteral("Description");
    default: break;
    }
    char dotted[128];
    // The last argument 1 asks for the numeric dotted form, never a short name.
    OBJ_obj2txt(dotted, sizeof dotted, object, 1);
    return QStringLiteral("OID.") + QString::fromLatin1(dotted);
}

QString attributeValue(const ASN1_STRING *data)
{
    unsigned char *utf8 = nullptr;
    // OpenSSL allocates the UTF-8 copy, which must be released with OPENSSL_free; a negative
    // length means conversion failed and yields an empty value.
    const int length = ASN1_STRING_to_UTF8(&utf8, data);
    if (length < 0)
        return {};
    QString value = QString::fromUtf8(reinterpret_cast<const char *>(utf8), length);
    OPENSSL_free(utf8);
    static const QString special = QStringLiteral(",+=\"\n<>#;");
    // A value is quoted when it is empty, starts or ends with whitespace, or contains any
    // separator character. E.g. A "B", C becomes "A ""B"", C", with inner quotes doubled.
    bool quote = value.isEmpty() || value.front().isSpace() || value.back().isSpace();
    for (const QChar c : value)
        quote = quote || special.contains(c);
    if (!quote)
        return value;
    value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QString x500String(const X509_NAME *name)
{
    QString text;
    int previousSet = -1;
    for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
        const X509_NAME_ENTRY *entry = X509_NAME_get_entry(name, i);
        // Entries sharing a set index belong to one multi-valued RDN and are joined with " + "; a
        // new set starts a new ", " component.
        const int set = X509_NAME_ENTRY_set(entry);
        if (i > 0)
            text += set == previousSet ? QStringLiteral(" + ") : QStringLiteral(", ");
        previousSet = set;
        text += attributeKey(X509_NAME_ENTRY_get_object(entry)) + QLatin1Char('=')
                + attributeValue(X509_NAME_ENTRY_get_data(entry));
    }
    return text;
}

QDateTime dateTime(const ASN1_TIME *time)
{
    tm t {};
    // A missing time or a failed conversion gives an invalid QDateTime, which callers show as
    // empty text.
    if (!time || ASN1_TIME_to_tm(time, &t) != 1)
        return {};
    // struct tm counts years from 1900 and months from 0, hence the offsets; OpenSSL's tm is in
    // UTC.
    return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec),
                     Qt::UTC);
}

QString serialNumberOf(const X509 *x)
{
    BIGNUM *number = ASN1_INTEGER_to_BN(X509_get0_serialNumber(x), nullptr);
    if (!number)
        return {};
    // BN_bn2hex gives uppercase hex digits without a prefix, e.g. serial 255 gives "FF". Both the
    // string and the BIGNUM are freed here.
    char *hex = BN_bn2hex(number);
    QString text = QString::fromLatin1(hex);
    OPENSSL_free(hex);
    BN_free(number);
    return text;
}

} // namespace

std::optional<Certificate> Certificate::fromDer(const QByteArray &der)
{
    if (der.isEmpty())
        return std::nullopt;
    const auto *begin = reinterpret_cast<const unsigned char *>(der.constData());
    const unsigned char *p = begin;
    // d2i_X509 advances p past the bytes it consumed, which the next check compares against the
    // end.
    std::unique_ptr<X509, X509Free> x(d2i_X509(nullptr, &p, der.size()));
    // Trailing bytes mean the bytes are something else that merely starts with a certificate.
    if (!x || p != begin + der.size())
        return std::nullopt;
    Certificate c;
    c.m_der = der;
    c.m_subject = x500String(X509_get_subject_name(x.get()));
    c.m_issuer = x500String(X509_get_issuer_name(x.get()));
    c.m_serialNumber = serialNumberOf(x.get());
    c.m_notBefore = dateTime(X509_get0_notBefore(x.get()));
    c.m_notAfter = dateTime(X509_get0_notAfter(x.get()));
    // SHA-1 gives 20 bytes, i.e. 40 uppercase hex digits, and serves as the certificate's identity
    // in stores.
    c.m_thumbprint = QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex().toUpper());
    return c;
}

QString Certificate::subjectSerial() const
{
    return subjectSerialOf(m_subject);
}

QString subjectSerialOf(const QString &x500Name)
{
    static const QString attribute = QStringLiteral("SERIALNUMBER=");
    // Only the first occurrence counts. E.g. "C=BY, SERIALNUMBER=123, CN=X" gives "123", and with
    // no comma after it the rest of the string is taken.
    const qsizetype start = x500Name.indexOf(attribute);
    if (start < 0)
        return {};
    const qsizetype from = start + attribute.size();
    const qsizetype comma = x500Name.indexOf(QLatin1Char(','), from);
    return comma < 0 ? x500Name.mid(from) : x500Name.mid(from, comma - from);
}
