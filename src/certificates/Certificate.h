#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// An X.509 certificate read from its DER bytes. Names are given in the X.500 string form
// ("C=BY, SERIALNUMBER=2900000000000101, CN=...": the attributes in the order the certificate
// holds them, a value with a separator or a quotation mark enclosed in quotation marks).
class Certificate
{
public:
    // None when the bytes are not exactly one DER certificate.
    static std::optional<Certificate> fromDer(const QByteArray &der);

    const QByteArray &der() const { return m_der; }
    const QString &subject() const { return m_subject; }
    const QString &issuer() const { return m_issuer; }
    // The certificate's own serial number in hexadecimal digits.
    const QString &serialNumber() const { return m_serialNumber; }
    const QDateTime &notBefore() const { return m_notBefore; }
    const QDateTime &notAfter() const { return m_notAfter; }
    // SHA-1 of the DER bytes in hexadecimal digits: the same certificate has the same one.
    const QString &thumbprint() const { return m_thumbprint; }
    // The value of SERIALNUMBER= in the subject; empty when it has none.
    QString subjectSerial() const;

private:
    QByteArray m_der;
    QString m_subject;
    QString m_issuer;
    QString m_serialNumber;
    QDateTime m_notBefore;
    QDateTime m_notAfter;
    QString m_thumbprint;
};

// The text after the first "SERIALNUMBER=" of an X.500 name up to the next comma (or to the
// end); empty when the name has no such attribute.
QString subjectSerialOf(const QString &x500Name);
