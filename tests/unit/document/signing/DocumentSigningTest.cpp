// Signing a loaded document end to end through the real reference components.
#include "SigningSupport.h"

#include "document/PackAhead.h"
#include "document/ZipArchive.h"
#include "document/Document.h"
#include "document/SignComponents.h"
#include "platform/UserPrompts.h"
#include "server/SessionRecords.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// SetUp registers a token for this serial, so signing finds a certificate for it. Any other
// serial, as in the missing-token test, has no token folder.
const QString serial = QStringLiteral("00000000000000AB");

// Answers the question with a fixed answer and remembers what was asked.
class AnsweringPrompts : public UserPrompts
{
public:
    // Every question gets this same answer, whatever is asked.
    explicit AnsweringPrompts(bool answer) : answer(answer) {}
    void message(const QString &, const QString &, Icon) override {}
    bool question(const QString &caption, const QString &text) override
    {
        // Caption and text are joined with "|" so a test can compare one string, as the
        // preliminary-information test does.
        asked << caption + "|" + text;
        return answer;
    }
    // No prompt is ever reported as showing.
    bool isShowing(const QString &) const override { return false; }

    bool answer;
    QStringList asked;
};

// Each test gets a fresh token folder. SetUp loads the signing library again every time, so a test
// that loads a different library does not affect the next one. TearDown clears the component
// folder, which is a process-wide setting.
class DocumentSigning : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The returned folder holds the cert.pem that verifies checks against.
        tokenFolder = tokens.addToken(serial);
        SigningLibrary::load(buildBinDir() + "/libcryptoxml.so");
        SignComponents::setComponentDir(buildBinDir());
    }
    void TearDown() override { SignComponents::setComponentDir({}); }

    // Checks the signature over the element with the given ID against the certificate of the token
    // registered in SetUp.
    bool verifies(const Entry &entry, const QString &id) const
    {
        return signatureVerifies(entry.bytes, id, tokenFolder + "/cert.pem");
    }

    TokensFolder tokens;
    QString tokenFolder;
    // This prompt answers no. Any question on the server path would decline, and the first test
    // also checks that none is asked.
    AnsweringPrompts prompts {false};
};

TEST_F(DocumentSigning, BothComponentsUploadOneSignedEntryInStoredForm)
{
    // signDocumentDll signs through the loaded library, and signDocument signs through the server
    // components using the prompts.
    for (bool throughLibrary : {true, false}) {
        SCOPED_TRACE(throughLibrary ? "library" : "server");
        auto doc = signingFixture("esad-im.xml", serial);
        // Starting from 77 and "old" proves that success overwrites both the code and the text.
        ResultStatus status {77, "old"};
        const auto archive = throughLibrary ? doc->signDocumentDll(status) : doc->signDocument(prompts, status);
        ASSERT_EQ(status.errCode, 0) << status.errText.toStdString();
        EXPECT_EQ(status.errText, QString());
        ASSERT_TRUE(archive);
        const Entry entry = readArchive(*archive);
        EXPECT_EQ(entry.count, 1);
        EXPECT_EQ(entry.name, "esad-im.xml");
        EXPECT_TRUE(isStoredForm(entry.bytes));
        EXPECT_TRUE(verifies(entry, doc->docId));
        // The wrapped kind puts the document under DT and a Declarant element that carries the
        // docId.
        EXPECT_TRUE(entry.bytes.contains("<DT><Declarant ID=\"" + doc->docId.toUtf8() + "\">"));

        Entry tampered = entry;
        // Changing the procedure code inside the signed bytes must break verification, which shows
        // the signature covers the document's content.
        tampered.bytes.replace("ИМ", "ЭК");
        EXPECT_FALSE(verifies(tampered, doc->docId));
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// A declaration large enough to be packed while it is signed: through either component the head
// packed ahead is taken (the archive's stream begins with it), and the entry is the stored form of
// a document whose signature verifies.
TEST_F(DocumentSigning, ALargeDocumentIsPackedWhileItIsSigned)
{
    QFile fixture(QStringLiteral(VORLENT_FIXTURES "/signing/esad-im.xml"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray notes;
    // Notes are appended until they pass 9 MiB. Each note is about 72 bytes in UTF-8, so there are
    // roughly 130,000 of them.
    for (int i = 0; notes.size() < 9 * 1024 * 1024; ++i)
        notes += "\n  <ESADout_CU:Note>Счёт-фактура № " + QByteArray::number(i) + "</ESADout_CU:Note>";
    // The notes go right after CustomsModeCode so that they sit inside the declaration.
    const QByteArray text =
        fixture.readAll().replace("</ESADout_CU:CustomsModeCode>", "</ESADout_CU:CustomsModeCode>" + notes);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("esad-im.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    file.close();
    for (bool throughLibrary : {true, false}) {
        SCOPED_TRACE(throughLibrary ? "library" : "server");
        Document doc(nullptr, serial, file.fileName());
        // The head is packed here on its own with the same signatureRoom, so the test can compare
        // it with the archive's compressed stream. If it is non-empty, the document is large
        // enough to be packed ahead.
        const PackAhead::Head head = PackAhead::packHead(doc.envelopeBytes(), PackAhead::signatureRoom);
        ASSERT_FALSE(head.deflated.bytes.isEmpty());
        ResultStatus status;
        const auto archive = throughLibrary ? doc.signDocumentDll(status) : doc.signDocument(prompts, status);
        ASSERT_EQ(status.errCode, 0) << status.errText.toStdString();
        ASSERT_TRUE(archive);
        const Entry entry = readArchive(*archive);
        EXPECT_EQ(entry.count, 1);
        EXPECT_TRUE(isStoredForm(entry.bytes));
        // A note from the middle of the inserted run must survive signing and packing.
        EXPECT_TRUE(entry.bytes.contains("<ESADout_CU:Note>Счёт-фактура № 1000</ESADout_CU:Note>"));
        EXPECT_TRUE(verifies(entry, doc.docId));
        // The archive's deflate stream begins with the head packed before signing, so that head
        // was reused and not packed again.
        EXPECT_TRUE(entry.compressed.startsWith(head.deflated.bytes));
    }
}

// Signed for the last time, the document lets its tree go before the signer builds its own: the
// archive is the one a kept tree gives (up to the signature value, which differs at every
// signing), and a second signing of it is refused instead of signing an empty document.
TEST_F(DocumentSigning, ADocumentSignedForTheLastTimeGivesTheSameArchiveAndCannotBeSignedAgain)
{
    for (bool throughLibrary : {true, false}) {
        SCOPED_TRACE(throughLibrary ? "library" : "server");
        // The lambda picks the component for this pass and passes the after-signing choice through
        // unchanged.
        const auto sign = [&](Document &doc, Document::AfterSigning after, ResultStatus &status) {
            return throughLibrary ? doc.signDocumentDll(status, after) : doc.signDocument(prompts, status, after);
        };
        ResultStatus status;
        auto kept = signingFixture("esad-im.xml", serial);
        const auto keptArchive = sign(*kept, Document::AfterSigning::KeepTree, status);
        ASSERT_EQ(status.errCode, 0) << status.errText.toStdString();
        auto released = signingFixture("esad-im.xml", serial);
        const auto releasedArchive = sign(*released, Document::AfterSigning::ReleaseTree, status);
        ASSERT_EQ(status.errCode, 0) << status.errText.toStdString();
        ASSERT_TRUE(keptArchive && releasedArchive);

        const Entry entry = readArchive(*releasedArchive);
        EXPECT_TRUE(verifies(entry, released->docId));
        // The two signings produce different signature values, so the bytes are compared with
        // those values removed.
        EXPECT_EQ(withoutSignatureValue(entry.bytes), withoutSignatureValue(readArchive(*keptArchive).bytes));
        EXPECT_EQ(released->docType, kept->docType); // what was read from it stays

        // A kept tree can be signed again. A released one is refused with code -9 and the
        // "Документ пуст" text, and no archive is returned.
        EXPECT_TRUE(sign(*kept, Document::AfterSigning::KeepTree, status));
        EXPECT_EQ(status.errCode, 0);
        EXPECT_FALSE(sign(*released, Document::AfterSigning::KeepTree, status));
        EXPECT_EQ(status.errCode, -9);
        EXPECT_EQ(status.errText, QStringLiteral("Документ пуст"));
    }
}

// A declaration written in windows-1251 (line ends CR LF or LF) is the same document as in UTF-8:
// the envelope the signer gets, the archive's entry signed through either component and unsigned are
// those of the UTF-8 text (the signature value aside, which differs at every signing).
TEST_F(DocumentSigning, AWindows1251DocumentGivesTheArchiveOfTheSameDocumentInUtf8)
{
    QFile fixture(QStringLiteral(VORLENT_FIXTURES "/signing/esad-im.xml"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // The note adds guillemets, №, ё, an em dash, the euro sign, Ў, Ђ, an entity and a line break
    // inside the text. hasError below confirms that every one of them exists in windows-1251.
    QString text = QString::fromUtf8(fixture.readAll());
    text.replace(QStringLiteral("</ESADout_CU:CustomsModeCode>"),
                 QStringLiteral("</ESADout_CU:CustomsModeCode>\n  <ESADout_CU:Note>Стол «Уют» № 5,\n"
                                "ёЁ — 10 € &amp; ЎЂ</ESADout_CU:Note>"));
    QTemporaryDir dir;
    // Each variant goes into its own subfolder, so every file keeps the name esad-im.xml and the
    // entry names can be compared.
    const auto written = [&](const QString &folder, const QByteArray &bytes) {
        QDir(dir.path()).mkpath(folder);
        QFile file(dir.filePath(folder + "/esad-im.xml"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return file.fileName();
    };
    QStringEncoder cp1251("windows-1251");
    QString declared1251 = text;
    // The XML declaration must name the new encoding so that the parser decodes the bytes as
    // windows-1251.
    declared1251.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"windows-1251\""));
    const QByteArray lf1251 = cp1251.encode(declared1251);
    ASSERT_FALSE(cp1251.hasError());
    QByteArray crlf1251 = lf1251;
    crlf1251.replace("\n", "\r\n");
    const QString utf8Path = written("utf8", text.toUtf8());

    // In the third pass needSign is false, so signDocumentDll packs the document without signing
    // it.
    for (const int way : {0, 1, 2}) {
        SCOPED_TRACE(way == 0 ? "library" : way == 1 ? "server"
                                                     : "unsigned");
        const auto pack = [&](const QString &path, QByteArray *envelope) {
            Document doc(nullptr, serial, path);
            *envelope = doc.envelopeBytes();
            ResultStatus status;
            doc.needSign = way != 2;
            const auto archive = way == 1 ? doc.signDocument(prompts, status) : doc.signDocumentDll(status);
            EXPECT_EQ(status.errCode, 0) << status.errText.toStdString();
            return archive ? readArchive(*archive) : Entry();
        };
        QByteArray utf8Envelope;
        const Entry utf8Entry = pack(utf8Path, &utf8Envelope);
        // The line break inside the note comes out as CR LF in the packed entry, even though the
        // UTF-8 source used LF.
        ASSERT_TRUE(utf8Entry.bytes.contains("Стол «Уют» № 5,\r\nёЁ — 10 € &amp; ЎЂ"));
        for (const QByteArray &source : {lf1251, crlf1251}) {
            SCOPED_TRACE(source.contains('\r') ? "CR LF" : "LF");
            QByteArray envelope;
            const Entry entry = pack(written(source.contains('\r') ? "crlf" : "lf", source), &envelope);
            // The signer gets byte-identical envelopes, so encoding and line ends are normalised
            // before the envelope is built.
            EXPECT_EQ(envelope, utf8Envelope);
            EXPECT_EQ(entry.name, utf8Entry.name);
            EXPECT_EQ(withoutSignatureValue(entry.bytes), withoutSignatureValue(utf8Entry.bytes));
            if (way != 2) {
                // The ID is written out in full here. The second check verifies the same bytes
                // with xmlsec1 on the Declarant element, independently of the project's own
                // verifier.
                EXPECT_TRUE(verifies(entry, "1A2B3C4D-0000-1111-2222-333344445555"));
                EXPECT_TRUE(xmlsec1Verifies(entry.bytes, tokenFolder + "/cert.pem", QStringLiteral("Declarant")));
            }
        }
    }
}

// A document sent as it is carries its identifier as written: the signer gets that, while the
// server still gets the regrouped docId.
TEST_F(DocumentSigning, DocumentSentAsItIsIsSignedOnTheIdentifierItCarries)
{
    // The carried form has 32 hex digits with no hyphens. docId regroups them as 8-8-4-12, which
    // gives "5D5D5D5D-00001111-2222-3333AAAA4444".
    const QString carried = QStringLiteral("5D5D5D5D0000111122223333AAAA4444");
    for (bool throughLibrary : {true, false}) {
        SCOPED_TRACE(throughLibrary ? "library" : "server");
        auto doc = signingFixture("uvd-32.xml", serial);
        ASSERT_EQ(doc->docType, "ЭУВР");
        EXPECT_EQ(doc->docId, "5D5D5D5D-00001111-2222-3333AAAA4444");
        ResultStatus status;
        const auto archive = throughLibrary ? doc->signDocumentDll(status) : doc->signDocument(prompts, status);
        ASSERT_EQ(status.errCode, 0) << status.errText.toStdString();
        ASSERT_TRUE(archive);
        const Entry entry = readArchive(*archive);
        EXPECT_TRUE(verifies(entry, carried));
        // The signed bytes carry the identifier in the form the document wrote it.
        EXPECT_TRUE(entry.bytes.contains("ID=\"" + carried.toUtf8() + "\""));
        // Signing leaves docId in its regrouped form, and signingId returns the carried form.
        EXPECT_EQ(doc->docId, "5D5D5D5D-00001111-2222-3333AAAA4444");
        EXPECT_EQ(doc->signingId(), carried);
    }
}

TEST_F(DocumentSigning, RevocationRequestIsSignedOnItsRequestInfo)
{
    // A revocation has no source file, so its entry is named after its docId plus ".xml".
    std::unique_ptr<Document> doc(Document::createRevocation(nullptr, serial, 12, "A-1", defaultCustomsServiceNamespace));
    ResultStatus status;
    const auto archive = doc->signDocumentDll(status);
    ASSERT_EQ(status.errCode, 0);
    const Entry entry = readArchive(*archive);
    EXPECT_EQ(entry.name, doc->docId + ".xml");
    EXPECT_TRUE(verifies(entry, doc->docId));
}

// Both components give code 3 for a serial with no token. Only the library path puts the serial
// into errText; the server path leaves it empty.
TEST_F(DocumentSigning, MissingTokenGivesCodeThreeWithTheSerialOnlyFromTheLibrary)
{
    const QString absent = QStringLiteral("00000000000000FF");
    auto doc = signingFixture("esad-im.xml", absent);
    ResultStatus status;
    EXPECT_FALSE(doc->signDocumentDll(status));
    EXPECT_EQ(status.errCode, 3);
    EXPECT_EQ(status.errText, absent);

    EXPECT_FALSE(doc->signDocument(prompts, status));
    EXPECT_EQ(status.errCode, 3);
    EXPECT_EQ(status.errText, QString());
}

TEST_F(DocumentSigning, MissingComponentsAreTheProgramsSide)
{
    auto doc = signingFixture("esad-im.xml", serial);
    ResultStatus status;
    // When the library lacks that entry point, the library path fails with -9 and a non-empty
    // message.
    SigningLibrary::load(buildBinDir() + "/libenigmack.so"); // a library without SignXML
    EXPECT_FALSE(doc->signDocumentDll(status));
    EXPECT_EQ(status.errCode, -9);
    EXPECT_FALSE(status.errText.isEmpty());

    QTemporaryDir empty;
    SignComponents::setComponentDir(empty.path());
    // Resetting status makes sure the server path sets its own code and text.
    status = {};
    EXPECT_FALSE(doc->signDocument(prompts, status));
    EXPECT_EQ(status.errCode, -9);
    EXPECT_FALSE(status.errText.isEmpty());
}

TEST_F(DocumentSigning, UnrecognisedDocumentIsTheProgramsSide)
{
    auto doc = signingFixture("esad-im.xml", serial);
    // With docType cleared, the document matches no kind, and the library path reports -9.
    doc->docType.clear();
    ResultStatus status;
    EXPECT_FALSE(doc->signDocumentDll(status));
    EXPECT_EQ(status.errCode, -9);
}

TEST_F(DocumentSigning, PreliminaryInformationIsSignedOnlyWhenTheUserSaysSoThroughTheServer)
{
    struct Case {
        bool throughLibrary;
        bool answer;
        bool signedResult;
        int questions;
    } cases[] = {{true, true, false, 0}, {false, true, true, 1}, {false, false, false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.throughLibrary << c.answer);
        AnsweringPrompts answering(c.answer);
        auto doc = signingFixture("esad-epi.xml", serial);
        ASSERT_EQ(doc->docType, "ЭПИ");
        ASSERT_FALSE(doc->needSign);
        ResultStatus status;
        const auto archive = c.throughLibrary ? doc->signDocumentDll(status) : doc->signDocument(answering, status);
        ASSERT_EQ(status.errCode, 0);
        // An archive is produced in every case, signed or not, and it is always in stored form.
        const Entry entry = readArchive(*archive);
        EXPECT_TRUE(isStoredForm(entry.bytes));
        EXPECT_EQ(verifies(entry, doc->docId), c.signedResult);
        EXPECT_EQ(entry.bytes.contains("Signature"), c.signedResult);
        EXPECT_EQ(answering.asked.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(answering.asked.first(), "Vorlent|Подписать документ?");
        }
    }
}

TEST_F(DocumentSigning, ArchiveSourceKeepsItsNameForTheEntry)
{
    QTemporaryDir dir;
    QFile source(QStringLiteral(VORLENT_FIXTURES "/signing/esad-im.xml"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The source archive's own name, not the inner entry name "inner.xml", becomes the name of the
    // signed entry.
    const QString zipPath = dir.filePath("0123456789abcdef0123456789abcdef.zip");
    QFile zip(zipPath);
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.write(zipSingle("inner.xml", source.readAll()));
    zip.close();

    Document doc(nullptr, serial, zipPath);
    ResultStatus status;
    const auto archive = doc.signDocumentDll(status);
    ASSERT_EQ(status.errCode, 0);
    const Entry entry = readArchive(*archive);
    EXPECT_EQ(entry.name, "0123456789abcdef0123456789abcdef.zip");
    EXPECT_TRUE(verifies(entry, doc.docId));
}

} // namespace
