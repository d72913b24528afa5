/*
 * Tests for SigningToken: creating a key and certificate in the tokens folder, rejecting bad
 * arguments or an existing token, and resolving the tokens folder from environment variables.
 * OpenSSL helpers read the created certificate to inspect its subject text and to pass its base64
 * DER form to Document::CheckUNP.
 */
#include "SigningSupport.h"

#include "document/DocumentError.h"
#include "document/Document.h"
#include "document/SigningToken.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace {

struct CertFree {
    void operator()(X509 *c) const { X509_free(c); }
};

// Returns null when the file cannot be read or holds no parseable PEM certificate.
std::unique_ptr<X509, CertFree> readCert(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray pem = f.readAll();
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    X509 *cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return std::unique_ptr<X509, CertFree>(cert);
}

QString subjectText(X509 *cert)
{
    BIO *bio = BIO_new(BIO_s_mem());
    // Clearing ASN1_STRFLGS_ESC_MSB from the RFC 2253 flags keeps non-ASCII bytes unescaped, so
    // the Cyrillic CN comes out as UTF-8 that the test can search for.
    X509_NAME_print_ex(bio, X509_get_subject_name(cert), 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char *data = nullptr;
    // The memory BIO's data is not NUL-terminated, so its length is passed explicitly.
    const long n = BIO_get_mem_data(bio, &data);
    QString s = QString::fromUtf8(data, n);
    BIO_free(bio);
    return s;
}

// The certificate as base64 DER, the form the taxpayer-number check takes.
QString base64Der(X509 *cert)
{
    unsigned char *der = nullptr;
    // With der null, i2d_X509 allocates the buffer, which is released with OPENSSL_free.
    const int n = i2d_X509(cert, &der);
    const QString text = QString::fromLatin1(QByteArray(reinterpret_cast<char *>(der), n).toBase64());
    OPENSSL_free(der);
    return text;
}

TEST(SigningTokenTest, CreatesKeyAndCertificateWithSerialAndTaxpayerNumber)
{
    TokensFolder tokens;
    const QString folder = SigningToken::create("00000000000000AB", "190123456", "ООО Ромашка");
    EXPECT_EQ(folder, QDir(tokens.path()).filePath("00000000000000AB"));
    EXPECT_TRUE(QFile::exists(folder + "/key.pem"));
    // The private key must not be readable by other users.
    EXPECT_FALSE(QFile::permissions(folder + "/key.pem") & QFile::ReadOther);

    auto cert = readCert(folder + "/cert.pem");
    ASSERT_TRUE(cert);
    const QString subject = subjectText(cert.get());
    EXPECT_TRUE(subject.contains("serialNumber=00000000000000AB")) << subject.toStdString();
    EXPECT_TRUE(subject.contains("CN=ООО Ромашка")) << subject.toStdString();
    // A list containing the token's taxpayer number gives 1; neighbours of eight and ten digits
    // give 0, so a prefix or an extension does not match.
    EXPECT_EQ(Document::CheckUNP({"100000001", "190123456"}, base64Der(cert.get())), 1);
    EXPECT_EQ(Document::CheckUNP({"19012345", "1901234567"}, base64Der(cert.get())), 0);
    // Nothing but the token itself is left in the tokens folder.
    EXPECT_EQ(QDir(tokens.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {"00000000000000AB"});
}

TEST(SigningTokenTest, RefusesBadArgumentsAndAnExistingToken)
{
    TokensFolder tokens;
    struct Case {
        const char *serial;
        const char *unp;
    } bad[] = {{"00000000000000A", "190123456"}, {"../0000000000000A", "190123456"}, {"000000000000000G", "1"}, {"00000000000000AB", ""}, {"00000000000000AB", "19012345x"}};
    for (const Case &c : bad)
        EXPECT_THROW(SigningToken::create(c.serial, c.unp, {}), DocumentError) << c.serial << " " << c.unp;
    EXPECT_TRUE(QDir(tokens.path()).isEmpty());

    SigningToken::create("00000000000000AB", "1", {});
    // A second create with a serial that already exists throws, even with a different taxpayer
    // number.
    EXPECT_THROW(SigningToken::create("00000000000000AB", "2", {}), DocumentError);
}

TEST(SigningTokenTest, TokensFolderFallsBackToTheUserDataFolder)
{
    const QByteArray tokensBefore = qgetenv("VORLENT_TOKENS"), dataBefore = qgetenv("XDG_DATA_HOME");
    const bool hadTokens = qEnvironmentVariableIsSet("VORLENT_TOKENS"), hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qunsetenv("VORLENT_TOKENS");
    qputenv("XDG_DATA_HOME", "/data");
    // VORLENT_TOKENS comes first, then XDG_DATA_HOME/vorlent/tokens, then
    // ~/.local/share/vorlent/tokens; both variables are restored at the end.
    EXPECT_EQ(SigningToken::tokensDir(), "/data/vorlent/tokens");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SigningToken::tokensDir(), QDir::homePath() + "/.local/share/vorlent/tokens");
    qputenv("VORLENT_TOKENS", "/t");
    EXPECT_EQ(SigningToken::tokensDir(), "/t");
    hadTokens ? qputenv("VORLENT_TOKENS", tokensBefore) : qunsetenv("VORLENT_TOKENS");
    hadData ? qputenv("XDG_DATA_HOME", dataBefore) : qunsetenv("XDG_DATA_HOME");
}

} // namespace
