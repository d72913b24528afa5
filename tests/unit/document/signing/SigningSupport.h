#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class Document;

// A private tokens folder (VORLENT_TOKENS) for one test, restored afterwards.
class TokensFolder
{
public:
    TokensFolder();
    ~TokensFolder();
    QString path() const { return m_dir.path(); }
    // Creates a token and returns its folder.
    QString addToken(const QString &serial, const QString &unp = QStringLiteral("190000001"));

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// Where the build puts executables and the reference components.
QString buildBinDir();

// True when the XML holds exactly one enveloped signature whose reference is "#id" and
// that verifies with the public key of certPem. Line ends and a BOM are allowed.
bool signatureVerifies(const QByteArray &xml, const QString &id, const QString &certPem);

// True when `xmlsec1 --verify` accepts the XML with the public key of certPem; idElement is the
// [namespace-uri:]name of the element whose ID attribute the reference names.
bool xmlsec1Verifies(const QByteArray &xml, const QString &certPem, const QString &idElement);

// What xmlsec's own signing writes in place of the reference components: their signed output
// with the digest, the signature value and the certificate emptied, signed again by xmlsec with
// the token's key and written as they write it. Empty when xmlsec fails.
QByteArray signedAgainByXmlsec(const QByteArray &signedXml, const QString &tokenFolder);

// The signed XML without its signature value, which differs at every signing.
QByteArray withoutSignatureValue(QByteArray bytes);

// A small envelope-like document whose element Declarant carries the ID.
QByteArray sampleEnvelope(const QString &id);

// A document of tests/fixtures/signing loaded as the client loads a file.
std::unique_ptr<Document> signingFixture(const QString &name, const QString &keySerial = {});

// What an upload archive holds: its entry count and its first entry.
struct Entry {
    int count = 0;
    QString name;
    QByteArray bytes;
    QByteArray compressed; // the entry's raw deflate stream as stored
};
Entry readArchive(const QByteArray &archive);

// The stored form: BOM, CR LF after every line and no bare LF or CR.
bool isStoredForm(const QByteArray &bytes);
