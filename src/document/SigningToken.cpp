/*
 * Creates soft signing tokens: a fresh EC P-256 key and a self-signed X.509 certificate, written
 * as PEM files into a folder named by the key serial under tokensDir. create checks its arguments,
 * builds the certificate through selfSignedCertificate and taxpayerExtension, and renders the key
 * and certificate into memory BIOs. It then writes them into a temporary folder beside the target
 * and renames that folder into place. OpenSSL objects are held by unique_ptr aliases whose Deleter
 * calls the matching free function, so an early throw from check or fail releases them.
 */
#include "SigningToken.h"

#include "DocumentError.h"
#include "platform/UserDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <ctime>
#include <memory>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// Binds the free function at compile time, so the unique_ptr aliases below store no deleter of
// their own.
template <typename T, void (*F)(T *)>
struct Deleter {
    void operator()(T *p) const { F(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;
using ObjectPtr = std::unique_ptr<ASN1_OBJECT, Deleter<ASN1_OBJECT, ASN1_OBJECT_free>>;
using StringPtr = std::unique_ptr<ASN1_STRING, Deleter<ASN1_STRING, ASN1_STRING_free>>;
using OctetsPtr = std::unique_ptr<ASN1_OCTET_STRING, Deleter<ASN1_OCTET_STRING, ASN1_OCTET_STRING_free>>;

[[noreturn]] void fail(const QString &what)
{
    throw DocumentError(QStringLiteral("Не удалось создать ключ: ") + what);
}

// Each OpenSSL step reports its failure as a DocumentError naming the step, e.g. "Не удалось
// создать ключ: certificate serial".
void check(bool ok, const char *step)
{
    if (!ok)
        fail(QString::fromLatin1(step));
}

QByteArray pem(BIO *bio)
{
    char *data = nullptr;
    // The pointer refers into the BIO's own memory; the QByteArray built from it copies the bytes,
    // so the result outlives the BIO.
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(size));
}

// The extension's value: the DER of a UTF8String holding the digits.
X509_EXTENSION *taxpayerExtension(const QByteArray &unp)
{
    // With no_name set to 1, only the dotted numeric form is accepted, never a short or long name.
    ObjectPtr oid(OBJ_txt2obj(SigningToken::taxpayerNumberOid, 1));
    StringPtr text(ASN1_STRING_type_new(V_ASN1_UTF8STRING));
    check(oid && text && ASN1_STRING_set(text.get(), unp.constData(), int(unp.size())), "taxpayer number");
    unsigned char *der = nullptr;
    const int derLength = i2d_ASN1_UTF8STRING(text.get(), &der);
    check(derLength > 0, "taxpayer number");
    OctetsPtr value(ASN1_OCTET_STRING_new());
    const bool set = value && ASN1_OCTET_STRING_set(value.get(), der, derLength);
    OPENSSL_free(der);
    check(set, "taxpayer number");
    // The extension is marked not critical (0); the caller owns the returned extension and must
    // free it.
    X509_EXTENSION *ext = X509_EXTENSION_create_by_OBJ(nullptr, oid.get(), 0, value.get());
    check(ext, "taxpayer number");
    return ext;
}

CertPtr selfSignedCertificate(EVP_PKEY *key, const QString &serial, const QString &unp, const QString &name,
                              const QDateTime &validFrom)
{
    CertPtr cert(X509_new());
    check(bool(cert), "certificate");
    unsigned char serialBytes[16];
    check(RAND_bytes(serialBytes, sizeof serialBytes) == 1, "certificate serial");
    // Clearing the top bit keeps the DER INTEGER positive; 16 random bytes give a serial of at
    // most 128 bits.
    serialBytes[0] &= 0x7F;
    ASN1_INTEGER *number = X509_get_serialNumber(cert.get());
    BIGNUM *bn = BN_bin2bn(serialBytes, sizeof serialBytes, nullptr);
    const bool numbered = bn && BN_to_ASN1_INTEGER(bn, number);
    BN_free(bn);
    // Version value 2 means an X.509 v3 certificate, which the extension requires.
    check(numbered && X509_set_version(cert.get(), 2), "certificate serial");
    // An invalid validFrom selects the default: now minus 24 hours, so the certificate is already
    // in force when it is created.
    time_t from = validFrom.isValid() ? time_t(validFrom.toSecsSinceEpoch()) : time(nullptr) - time_t(24) * 3600;
    // Not after is 3 × 365 = 1095 days after not before; leap days are not added.
    check(X509_time_adj_ex(X509_getm_notBefore(cert.get()), 0, 0, &from)
              && X509_time_adj_ex(X509_getm_notAfter(cert.get()), 3 * 365, 0, &from),
          "validity");

    // Subject and issuer are the same name because the certificate signs itself; the key serial
    // appears as SERIALNUMBER, so the folder and the certificate name the same key.
    X509_NAME *subject = X509_get_subject_name(cert.get());
    const QByteArray cn = name.toUtf8();
    const QByteArray sn = serial.toUtf8();
    check(X509_NAME_add_entry_by_NID(subject, NID_commonName, MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char *>(cn.constData()), int(cn.size()), -1, 0)
              && X509_NAME_add_entry_by_NID(subject, NID_serialNumber, MBSTRING_UTF8,
                                            reinterpret_cast<const unsigned char *>(sn.constData()), int(sn.size()),
                                            -1, 0)
              && X509_set_issuer_name(cert.get(), subject),
          "subject");
    check(X509_set_pubkey(cert.get(), key), "public key");
    ExtensionPtr ext(taxpayerExtension(unp.toUtf8()));
    check(X509_add_ext(cert.get(), ext.get(), -1), "taxpayer number");
    // Signing comes last, with the certificate's own key and SHA-256, after every field and
    // extension is set; any later change would invalidate the signature.
    check(X509_sign(cert.get(), key, EVP_sha256()) > 0, "certificate signature");
    return cert;
}

void writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile file(path);
    // Permissions are set before any byte is written, so the key file never holds data under wider
    // rights; any failure throws with the path and Qt's error text.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(permissions) || file.write(bytes) != bytes.size())
        fail(path + QStringLiteral(": ") + file.errorString());
}

} // namespace

namespace SigningToken {

QString tokensDir()
{
    // A non-empty VORLENT_TOKENS wins; otherwise the tokens subfolder of userDataFolder() is used.
    QString explicitDir = qEnvironmentVariable("VORLENT_TOKENS");
    if (!explicitDir.isEmpty())
        return explicitDir;
    return userDataFolder() + QStringLiteral("/tokens");
}

bool isValidSerial(const QString &serial)
{
    static const QRegularExpression sixteenHexDigits(QStringLiteral("^[0-9A-Fa-f]{16}$"));
    return sixteenHexDigits.match(serial).hasMatch();
}

QString create(const QString &serial, const QString &unp, const QString &name, const QDateTime &validFrom)
{
    // Arguments are checked before anything on disk is touched.
    if (!isValidSerial(serial))
        throw DocumentError(QStringLiteral("Серийный номер ключа должен состоять из 16 шестнадцатеричных цифр: ")
                            + serial);
    // The taxpayer number must be 1 to 32 ASCII digits; leading zeros are kept as written.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,32}$"));
    if (!digits.match(unp).hasMatch())
        throw DocumentError(QStringLiteral("УНП должен состоять из цифр: ") + unp);

    const QDir base(tokensDir());
    QString folder = base.filePath(serial);
    // An existing token is never overwritten, and this check comes before key generation, so a
    // duplicate serial costs no key.
    if (QFileInfo::exists(folder))
        throw DocumentError(QStringLiteral("Ключ уже существует: ") + folder);
    if (!base.mkpath(QStringLiteral(".")))
        fail(base.path());

    KeyPtr key(EVP_EC_gen("P-256"));
    check(bool(key), "EC P-256 key");
    // An empty name falls back to the serial as the common name.
    CertPtr cert = selfSignedCertificate(key.get(), serial, unp, name.isEmpty() ? serial : name, validFrom);

    BioPtr keyPem(BIO_new(BIO_s_mem()));
    BioPtr certPem(BIO_new(BIO_s_mem()));
    check(keyPem && certPem && PEM_write_bio_PrivateKey(keyPem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr)
              && PEM_write_bio_X509(certPem.get(), cert.get()),
          "PEM");

    // The token appears whole or not at all: written beside it, then renamed.
    QTemporaryDir staging(base.filePath(serial + QStringLiteral(".XXXXXX")));
    // The staging folder is named serial.XXXXXX in the same base folder, so the final rename stays
    // within one file system; if anything throws before then, QTemporaryDir removes it with its
    // files.
    if (!staging.isValid())
        fail(staging.errorString());
    writeFile(staging.filePath(QStringLiteral("key.pem")), pem(keyPem.get()), QFile::ReadOwner | QFile::WriteOwner);
    writeFile(staging.filePath(QStringLiteral("cert.pem")), pem(certPem.get()),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QDir().rename(staging.path(), folder))
        fail(folder);
    // Auto-removal stays on until the rename has succeeded, so every failure path cleans up the
    // staging folder.
    staging.setAutoRemove(false);
    return folder;
}

} // namespace SigningToken
