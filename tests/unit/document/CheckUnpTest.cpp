/*
 * Tests Document::CheckUNP, which returns 1 when some entry of a list matches the digits stored in
 * a certificate's extension and 0 otherwise. certificateBase64 builds a self-signed P-256
 * certificate and can add an extension whose content is the DER of a string of the chosen ASN.1
 * type. It returns the certificate's DER as one line of Base64.
 */
#include "DocumentTestSupport.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// A real self-signed certificate whose taxpayer-number extension holds value (any string type).
QString certificateBase64(const char *value, int stringType = V_ASN1_UTF8STRING, bool withExtension = true)
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("Декларант"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    if (withExtension) {
        ASN1_STRING *text = ASN1_STRING_type_new(stringType);
        ASN1_STRING_set(text, value, -1);
        ASN1_TYPE *typed = ASN1_TYPE_new();
        ASN1_TYPE_set(typed, stringType, text); // takes text
        unsigned char *der = nullptr;
        // The extension's octets hold the tagged string itself, so a PrintableString and a
        // UTF8String reach CheckUNP in different encodings.
        const int length = i2d_ASN1_TYPE(typed, &der);
        ASN1_OCTET_STRING *octets = ASN1_OCTET_STRING_new();
        ASN1_OCTET_STRING_set(octets, der, length);
        ASN1_OBJECT *oid = OBJ_txt2obj("1.2.112.1.2.1.1.1.1.2", 1);
        X509_EXTENSION *ext = X509_EXTENSION_create_by_OBJ(nullptr, oid, 0, octets);
        X509_add_ext(cert, ext, -1);
        // X509_add_ext keeps its own copy, so the local objects built for the extension are freed
        // here.
        X509_EXTENSION_free(ext);
        ASN1_OBJECT_free(oid);
        ASN1_OCTET_STRING_free(octets);
        OPENSSL_free(der);
        ASN1_TYPE_free(typed);
    }
    X509_sign(cert, key, EVP_sha256());
    unsigned char *der = nullptr;
    const int length = i2d_X509(cert, &der);
    const QByteArray bytes(reinterpret_cast<const char *>(der), length);
    OPENSSL_free(der);
    X509_free(cert);
    EVP_PKEY_free(key);
    return QString::fromLatin1(bytes.toBase64());
}

// A match needs one list entry equal to all nine digits. Shorter, longer or space-led entries
// fail, and an empty list gives 0.
TEST(CheckUnp, MatchesTheDigitsOfTheTaxpayerExtension)
{
    const QString cert = certificateBase64("190000001");
    struct Case {
        QStringList unp;
        qint32 result;
    } cases[] = {
        {{QStringLiteral("190000001")}, 1},
        {{QStringLiteral("100000001"), QStringLiteral("190000001")}, 1},
        {{QStringLiteral("19000000")}, 0},
        {{QStringLiteral("1900000010")}, 0},
        {{QStringLiteral(" 190000001")}, 0},
        {{}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Document::CheckUNP(c.unp, cert), c.result) << c.unp.join(u',').toStdString();
}

TEST(CheckUnp, OnlyDigitsOfTheStoredValueCount)
{
    // Non-digits in the stored value are dropped, so "УНП 190-000-001" reduces to 190000001.
    EXPECT_EQ(Document::CheckUNP({QStringLiteral("190000001")}, certificateBase64("УНП 190-000-001")), 1);
    EXPECT_EQ(Document::CheckUNP({QStringLiteral("190000001")}, certificateBase64("190000001", V_ASN1_PRINTABLESTRING)), 1);
    // Certificates in PEM body form (line breaks) decode the same.
    QString wrapped = certificateBase64("190000001");
    // Breaks go in at 64, then 129, 194 and so on, because each break shifts the rest by one; the
    // result is 64-character lines.
    for (qsizetype at = 64; at < wrapped.size(); at += 65)
        wrapped.insert(at, u'\n');
    EXPECT_EQ(Document::CheckUNP({QStringLiteral("190000001")}, wrapped), 1);
}

TEST(CheckUnp, UnreadableCertificateOrNoExtensionIsNoMatch)
{
    // The list contains an empty entry, so neither a certificate without digits nor a broken one
    // may match by empty text.
    const QStringList any = {QString(), QStringLiteral("190000001")};
    EXPECT_EQ(Document::CheckUNP(any, certificateBase64("", V_ASN1_UTF8STRING, false)), 0);
    EXPECT_EQ(Document::CheckUNP(any, certificateBase64("no digits")), 0);
    EXPECT_EQ(Document::CheckUNP(any, QStringLiteral("bm90IGEgY2VydGlmaWNhdGU=")), 0);
    EXPECT_EQ(Document::CheckUNP(any, QString()), 0);
    // The first 200 characters of a valid certificate give a cut DER that must not parse.
    EXPECT_EQ(Document::CheckUNP(any, certificateBase64("190000001").left(200)), 0);
}

} // namespace
