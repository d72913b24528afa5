// The reference components called through the client's own loaders.
#include "SigningSupport.h"

#include "document/DocumentError.h"
#include "document/SignComponents.h"
#include "document/SigningCodes.h"

#include <QFile>
#include <QLibrary>
#include <gtest/gtest.h>

namespace {

// Serial of the token that SetUp creates: sixteen hex digits, the form that deviceId and
// SigningToken::create accept.
const QString serial = QStringLiteral("00000000000000AB");
// Used both as the Declarant ID in sampleEnvelope and as the reference target that
// signatureVerifies expects ("#" + docId).
const QString docId = QStringLiteral("0F8E9C1A-2B3C-4D5E-8F90-A1B2C3D4E5F6");

// Each test gets its own tokens folder (VORLENT_TOKENS redirected by TokensFolder) holding one
// token, and the library loaded from the build's bin folder.
class SigningPlugins : public ::testing::Test
{
protected:
    void SetUp() override { tokenFolder = tokens.addToken(serial); }
    QString certPem() const { return tokenFolder + "/cert.pem"; }

    TokensFolder tokens;
    QString tokenFolder;
    SigningLibrary library {buildBinDir() + "/libcryptoxml.so"};
};

TEST_F(SigningPlugins, SignXmlMakesASignatureThatVerifies)
{
    ASSERT_TRUE(library.hasSignXml()) << library.errorString().toStdString();
    const QByteArray input = sampleEnvelope(docId);
    QByteArray output;
    // The output buffer is the input size plus 5000 bytes of room for the signature element.
    ASSERT_EQ(library.signXml(input, docId, serial, int(input.size()) + 5000, &output), 0);
    EXPECT_TRUE(signatureVerifies(output, docId, certPem()));
    // The Cyrillic text surviving in the output shows the signed document keeps its UTF-8 content.
    EXPECT_TRUE(output.contains("Товар"));

    QByteArray tampered = output;
    // Changing Count after signing must break verification, which proves the digest covers the Doc
    // content under Declarant.
    tampered.replace("<Count>3</Count>", "<Count>4</Count>");
    ASSERT_NE(tampered, output);
    EXPECT_FALSE(signatureVerifies(tampered, docId, certPem()));
}

TEST_F(SigningPlugins, SignatureDoesNotVerifyWithAnotherKey)
{
    // A second token has its own key pair, so a signature made with serial's key must fail against
    // this certificate.
    const QString other = tokens.addToken(QStringLiteral("00000000000000CD"));
    const QByteArray input = sampleEnvelope(docId);
    QByteArray output;
    ASSERT_EQ(library.signXml(input, docId, serial, 100000, &output), 0);
    EXPECT_FALSE(signatureVerifies(output, docId, other + "/cert.pem"));
}

// In every failing case the output must stay "untouched". Code 3 covers an unknown serial, an
// empty serial and a serial that climbs out of the tokens folder; code 7 covers non-XML or empty
// input, code 9 an id with no element, and code 13 a buffer too small.
TEST_F(SigningPlugins, SignXmlResultCodes)
{
    const QByteArray good = sampleEnvelope(docId);
    struct Case {
        const char *name;
        QByteArray input;
        QString id;
        QString serial;
        int bufferSize;
        int code;
    } cases[] = {
        {"no token with that serial", good, docId, QStringLiteral("00000000000000FF"), 100000, 3},
        {"no key serial at all", good, docId, QString(), 100000, 3},
        {"serial that is a path", good, docId, QStringLiteral("../") + QFileInfo(tokenFolder).fileName(), 100000, 3},
        {"input that is not XML", "this is not xml <", docId, serial, 100000, 7},
        {"empty input", QByteArray(), docId, serial, 100000, 7},
        {"no element with that id", good, QStringLiteral("other-id"), serial, 100000, 9},
        {"output buffer too small", good, docId, serial, 200, 13},
    };
    for (const Case &c : cases) {
        QByteArray output = "untouched";
        EXPECT_EQ(library.signXml(c.input, c.id, c.serial, c.bufferSize, &output), c.code) << c.name;
        EXPECT_EQ(output, "untouched") << c.name;
    }
}

// A buffer too small gets code 13 and the size the signed document needs; a buffer of exactly
// that size then takes it whole.
TEST_F(SigningPlugins, SignXmlTellsTheSizeItNeeds)
{
    // The exported SignXML is resolved directly, to see the in/out length argument: on entry it is
    // the buffer size, on return the size written or needed.
    QLibrary plugin(buildBinDir() + "/libcryptoxml.so");
    using SignXml = int32_t (*)(const uint8_t *, int32_t, const char16_t *, const char16_t *, uint8_t *, int32_t *);
    const auto signXml = reinterpret_cast<SignXml>(plugin.resolve("SignXML"));
    ASSERT_TRUE(signXml) << plugin.errorString().toStdString();
    const QByteArray input = sampleEnvelope(docId);
    const auto call = [&](QByteArray &buffer, int32_t &length) {
        return signXml(reinterpret_cast<const uint8_t *>(input.constData()), int32_t(input.size()),
                       reinterpret_cast<const char16_t *>(docId.utf16()), reinterpret_cast<const char16_t *>(serial.utf16()),
                       reinterpret_cast<uint8_t *>(buffer.data()), &length);
    };
    QByteArray small(100, '\0');
    int32_t needed = int32_t(small.size());
    // 100 bytes is too small, so the call returns 13 and writes the required size into needed,
    // which must exceed the unsigned input.
    ASSERT_EQ(call(small, needed), 13);
    ASSERT_GT(needed, int32_t(input.size()));
    QByteArray exact(needed, '\0');
    int32_t length = needed;
    // A buffer of exactly needed bytes succeeds and length comes back unchanged, so the size
    // reported on code 13 is exact, not an upper bound.
    ASSERT_EQ(call(exact, length), 0);
    EXPECT_EQ(length, needed);
    // The output starts with an XML declaration followed by LF and ends with ">\n", the layout it
    // writes.
    EXPECT_TRUE(exact.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    EXPECT_TRUE(exact.endsWith(">\n"));
    EXPECT_TRUE(signatureVerifies(exact, docId, certPem()));
}

TEST_F(SigningPlugins, BrokenTokenFilesGiveKeyAndCertificateCodes)
{
    const QByteArray input = sampleEnvelope(docId);
    // Without key.pem the call gives 4; a null output pointer is passed because no output is
    // expected here.
    QFile::remove(tokenFolder + "/key.pem");
    EXPECT_EQ(library.signXml(input, docId, serial, 100000, nullptr), 4);

    tokens.addToken(QStringLiteral("00000000000000AC"));
    QFile cert(tokens.path() + "/00000000000000AC/cert.pem");
    ASSERT_TRUE(cert.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A PEM frame whose body is not a certificate gives code 6 for the second token.
    cert.write("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
    cert.close();
    EXPECT_EQ(library.signXml(input, docId, QStringLiteral("00000000000000AC"), 100000, nullptr), 6);

    // With both key.pem and cert.pem gone from the first token, the code is 3, the same as a token
    // that does not exist.
    QFile::remove(tokenFolder + "/cert.pem");
    EXPECT_EQ(library.signXml(input, docId, serial, 100000, nullptr), 3);
}

TEST_F(SigningPlugins, IdAttributeMayBeSpelledId)
{
    // The element's attribute is spelled Id, not ID, and the reference must still resolve to it.
    const QByteArray input = QStringLiteral("<R xmlns=\"urn:r\"><RequestInfo Id=\"%1\"><A>1</A></RequestInfo></R>")
                                 .arg(docId)
                                 .toUtf8();
    QByteArray output;
    ASSERT_EQ(library.signXml(input, docId, serial, 100000, &output), 0);
    EXPECT_TRUE(signatureVerifies(output, docId, certPem()));
}

TEST(SigningLibraryLoading, MissingLibraryOrFunctionLeavesSignXmlAbsent)
{
    // Three ways to lack SignXML: an empty path, a file that does not exist, and an existing
    // library that does not export it.
    for (const QString &path : {QString(), QStringLiteral("/nonexistent/libcryptoxml.so"),
                                buildBinDir() + "/libenigmack.so"}) {
        SigningLibrary library(path);
        EXPECT_FALSE(library.hasSignXml()) << path.toStdString();
        EXPECT_FALSE(library.errorString().isEmpty());
        // Calling a library that lacks SignXML throws DocumentError instead of returning a result
        // code.
        EXPECT_THROW(library.signXml("<a/>", "x", "y", 100, nullptr), DocumentError);
    }
}

TEST_F(SigningPlugins, SignedXmlServerSignsAndReportsCodes)
{
    // The server is found in the build's bin folder; signMode is the mode that signs.
    SignedXmlServer server(buildBinDir());
    const QString text = QString::fromUtf8(sampleEnvelope(docId));
    QString signedText;
    ASSERT_EQ(server.sign(text, serial, {docId}, SignedXmlServer::signMode, &signedText), 0);
    EXPECT_TRUE(signatureVerifies(signedText.toUtf8(), docId, certPem()));

    QString untouched = QStringLiteral("untouched");
    // Unknown serial gives 3 and broken XML gives 7. Mode 12 and an empty id list both give -4,
    // and no failing call writes to the output.
    EXPECT_EQ(server.sign(text, QStringLiteral("00000000000000FF"), {docId}, 13, &untouched), 3);
    EXPECT_EQ(server.sign(QStringLiteral("<broken"), serial, {docId}, 13, &untouched), 7);
    EXPECT_EQ(server.sign(text, serial, {docId}, 12, &untouched), -4);
    EXPECT_EQ(server.sign(text, serial, {}, 13, &untouched), -4);
    EXPECT_EQ(untouched, QStringLiteral("untouched"));
}

TEST(SignedXmlServerLoading, MissingServerIsAnError)
{
    QTemporaryDir empty;
    // Construction itself throws when the folder holds no server.
    EXPECT_THROW(SignedXmlServer {empty.path()}, DocumentError);
}

TEST(DeviceLibraryTest, DeviceIdIsTheSerialLeastSignificantByteFirst)
{
    // The sixteen hex digits read as eight bytes in reverse order: "0123456789ABCDEF" becomes EF
    // CD AB 89 67 45 23 01.
    const DeviceLibrary::DeviceId expected {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
    EXPECT_EQ(DeviceLibrary::deviceId(QStringLiteral("0123456789ABCDEF")), expected);
    // Lower-case hex is accepted, and characters after the sixteenth are ignored.
    EXPECT_EQ(DeviceLibrary::deviceId(QStringLiteral("0123456789abcdefXYZ")), expected);
    // Fifteen digits, a non-hex digit, a leading sign or space, or an empty string each throw.
    for (const char *bad : {"0123456789ABCDE", "0123456789ABCDEG", "+123456789ABCDEF", " 123456789ABCDEF", ""})
        EXPECT_THROW(DeviceLibrary::deviceId(QString::fromLatin1(bad)), DocumentError) << bad;
}

TEST(DeviceLibraryTest, TokenIsPresentWhileItsFolderExists)
{
    TokensFolder tokens;
    DeviceLibrary device(buildBinDir());
    ASSERT_TRUE(device.isLoaded()) << device.errorString().toStdString();
    const auto id = DeviceLibrary::deviceId(QStringLiteral("00000000000000AB"));
    // Before the token folder exists, openDevice returns a negative value.
    EXPECT_LT(device.openDevice(id), 0);

    tokens.addToken(QStringLiteral("00000000000000AB"));
    const int handle = device.openDevice(id);
    // Once the folder exists, a non-negative handle is returned; a different serial still fails.
    EXPECT_GE(handle, 0);
    device.closeDevice(handle);
    EXPECT_LT(device.openDevice(DeviceLibrary::deviceId(QStringLiteral("00000000000000AC"))), 0);
}

TEST(DeviceLibraryTest, MissingLibrary)
{
    QTemporaryDir empty;
    DeviceLibrary device(empty.path());
    EXPECT_FALSE(device.isLoaded());
    // With the library not loaded, openDevice throws instead of returning a negative value.
    EXPECT_THROW(device.openDevice({}), DocumentError);
}

TEST(SigningCodesTest, Messages)
{
    struct Case {
        int code;
        QString extra;
        QString message;
    } cases[] = {
        {3, QStringLiteral("00000000000000AB"),
         QStringLiteral("Ошибка 3: (ЭЦП) Ключ ЭЦП или личный сертификат не найден.\r\n"
                        "Серийный номер ключа: 00000000000000AB")},
        {-9, QStringLiteral("нет библиотеки"), QStringLiteral("Ошибка -9: (ЭЦП) Ошибка доступа к функциям ЭЦП.нет библиотеки")},
        {13, {}, QStringLiteral("Ошибка 13: (ЭЦП) Недостаточный размер выходного буфера.")},
        {-19, QStringLiteral("x"), QStringLiteral("Ошибка -19: x")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SigningCodes::errorMessage(c.code, c.extra), c.message) << c.code;
}

} // namespace
