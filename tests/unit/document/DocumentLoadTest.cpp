/*
 * Tests how Document loads a file or XML text and fills its fields. Every entry of kinds runs
 * against two fixture files, its prefixed and default-namespace forms, and each field is compared
 * with the row. DocumentFiles writes files into a temporary folder so that the rules for fileId,
 * archives, unreadable input and the size limit can be checked on chosen names. The remaining
 * tests load XML built in place. They pin down how the root element, its namespace declarations, a
 * Signature child and a 32-character identifier decide the fields.
 */
#include "DocumentTestSupport.h"
#include "document/ZipArchive.h"
#include "document/DocumentError.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One row per fixture kind, in the order the fields are checked below. An empty string means the
// field must be empty.
struct Expected {
    const char *fixture;
    const char *docType, *displayType, *docId, *remark;
    qint32 g05;
    const char *xmlPTO, *ptoDoc, *unpList, *unpDecl;
    bool isDTS, defPTO, needSign;
    qint32 summOf;
    const char *guaranteeNum, *prevRegNum;
};

// What each fixture kind must yield; every kind exists written with prefixes (windows-1251)
// and with the root's default namespace (UTF-8).
const Expected kinds[] = {
    {"uvd", "ЭУВР", "ЭУВР", "11112222-33334444-5555-666677778888", "УВР-42", 0, "", "", "", "", false, true, true, 0, "", ""},
    {"uvd-ztk", "ЭУВР", "ЭУВР", "11112222-33334444-5555-666677778888", "УВР-42", 0, "", "", "", "", false, true, true, 0, "", ""},
    {"esad-im", "ЭГТД", "ЭДТ ИМ 40", "0a1b2c3d-4e5f6071-8293-a4b5c6d7e8f9", "ИСХ-17/2021", 2, "", "06111", "", "", false, true, true, 0, "", ""},
    {"esad-transit-epi", "ЭПИ", "ЭПИ", "0a1b2c3d-4e5f6071-8293-a4b5c6d7e8f9", "ИСХ-17/2021", 2, "06611", "", "", "", false, false, false, 0, "", ""},
    {"esad-transit", "ЭДТТ", "ЭТД ТР", "0a1b2c3d-4e5f6071-8293-a4b5c6d7e8f9", "ИСХ-17/2021", 2, "", "", "", "190000001", false, true, true, 0, "", ""},
    {"goods-declaration", "ЭГТД", "ЭДТ ЭК 10", "9F8E7D6C-5B4A-3928-1706-F5E4D3C2B1A0", "ДТ-2021/5", 3, "", "06222", "", "", false, true, true, 0, "", ""},
    {"goods-declaration-transit", "ЭДТТ", "ЭТД ВТТ", "9F8E7D6C-5B4A-3928-1706-F5E4D3C2B1A0", "ДТ-2021/5", 3, "", "", "", "690000002", false, true, true, 0, "", ""},
    {"dts", "ЭДТС", "ЭДТС-1", "D75A1C2E-0000-4000-8000-00000000A001", "ДТС-3", 2, "", "", "100000001,200000002,300000003", "", true, true, true, 0, "", ""},
    {"kdt", "КДТ", "КДТ ЭК 10", "AAAABBBB-CCCCDDDD-EEEE-FFFF00001111", "КДТ-9", 4, "", "", "", "", false, true, true, 0, "", ""},
    {"stat", "ЭСД", "ЭСД ИМ", "B1B2B3B4-0000-4000-8000-00000000B005", "СД-11", 7, "", "", "", "", false, false, true, 0, "", ""},
    {"work-process", "ЭВТП", "ЭВТП", "C0C1C2C3-0000-4000-8000-00000000C006", "", 3, "", "", "400000004", "", true, true, true, 0, "", ""},
    {"guarantee", "ЭГС", "ЭГС", "E0E1E2E3-0000-4000-8000-00000000E007", "", 150, "02000", "", "", "", false, false, true, 150000, "ГС-2021-15", "06650/050321/0001234"},
    {"pi-air-cu", "ЭПИ", "ЭПИ", "F0F1F2F3-0000-4000-8000-00000000F008", "", 5, "", "", "", "", false, false, false, 0, "", ""},
    {"release-0a1b2c3d4e5f_ZV", "ЭЗВТ", "ЭЗВТ", "12345678-0000-4000-8000-000000000009", "0a1b2c3d4e5f", 5, "", "", "", "", false, true, true, 0, "", ""},
    {"cvd", "ЭДТС", "ЭДТС-2", "01234567-89abcdef-0123-456789abcdef", "ДТС2-8", 1, "", "", "500000005,600000006,700000007", "", true, true, true, 0, "", ""},
    {"correction", "КДТ", "КДТ ИМ 40", "ABCDEF01-0000-4000-8000-00000000000A", "КДТ-12", 6, "", "", "", "", false, true, true, 0, "", ""},
    {"pi-auto", "ЭПИ", "ЭПИ АВТО", "55555555-0000-4000-8000-00000000000B", "", 12, "06612", "", "", "", false, false, false, 0, "", ""},
    {"pi-rail", "ЭПИ", "ЭПИ ЖД", "55555555-0000-4000-8000-00000000000B", "", 12, "06613", "", "", "", false, false, false, 0, "", ""},
    {"pi-air", "ЭПИ", "ЭПИ ВОЗДУХ", "55555555-0000-4000-8000-00000000000B", "", 12, "06614", "", "", "", false, false, false, 0, "", ""},
    {"express-cargo", "ДТЭГ", "ДТЭГ/ПТДЭГ", "66666666-0000-4000-8000-00000000000C", "", 0, "", "", "", "", false, false, true, 0, "", ""},
};

// The parameter pairs a row of kinds with the style word that ends the fixture's file name.
class FixtureKinds : public ::testing::TestWithParam<std::tuple<Expected, const char *>>
{};

TEST_P(FixtureKinds, RecognisedWithEveryField)
{
    const auto &[e, style] = GetParam();
    // For example, the "uvd" row in the "prefixed" style opens uvd-prefixed.xml.
    const QString name = QString::fromUtf8(e.fixture) + u'-' + QString::fromUtf8(style) + QStringLiteral(".xml");
    const Document doc(nullptr, QString(), fixturePath(name));
    EXPECT_EQ(doc.docType, QString::fromUtf8(e.docType));
    EXPECT_EQ(doc.displayType, QString::fromUtf8(e.displayType));
    EXPECT_EQ(doc.docId, QString::fromUtf8(e.docId));
    // fileId comes from the bare file name, not the path. goods-declaration-transit-prefixed.xml
    // has 38 characters and is cut to goods-declaration-transit-prefixed.x, while shorter names
    // are kept whole.
    EXPECT_EQ(doc.fileId, name.left(36));
    EXPECT_EQ(doc.fileName, fixturePath(name));
    EXPECT_EQ(doc.remark, QString::fromUtf8(e.remark));
    EXPECT_EQ(doc.g05, e.g05);
    EXPECT_EQ(doc.xmlPTO, QString::fromUtf8(e.xmlPTO));
    EXPECT_EQ(doc.ptoDoc, QString::fromUtf8(e.ptoDoc));
    EXPECT_EQ(doc.unpList, QString::fromUtf8(e.unpList));
    EXPECT_EQ(doc.unpDecl, QString::fromUtf8(e.unpDecl));
    // None of the fixtures carries a signature.
    EXPECT_FALSE(doc.isSigned);
    EXPECT_EQ(doc.isDTS, e.isDTS);
    EXPECT_EQ(doc.defPTO, e.defPTO);
    EXPECT_EQ(doc.needSign, e.needSign);
    EXPECT_EQ(doc.summOf, e.summOf);
    EXPECT_EQ(doc.guaranteeNum, QString::fromUtf8(e.guaranteeNum));
    EXPECT_EQ(doc.prevRegNum, QString::fromUtf8(e.prevRegNum));
}

// Twenty rows times two styles make forty cases.
INSTANTIATE_TEST_SUITE_P(Documents, FixtureKinds,
                         ::testing::Combine(::testing::ValuesIn(kinds), ::testing::Values("prefixed", "default")),
                         [](const auto &info) {
                             QString name = QString::fromUtf8(std::get<0>(info.param).fixture) + u'_'
                                            + QString::fromUtf8(std::get<1>(info.param));
                             // Test names may hold only letters, digits and underscores, so
                             // esad-im with prefixed becomes esad_im_prefixed.
                             return name.replace(u'-', u'_').toStdString();
                         });

// A scratch folder for files named as the client expects them.
class DocumentFiles : public ::testing::Test
{
protected:
    // Returns the path even if opening fails, so a failed write shows up as a test failure and not
    // as an early return.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

// The table shows fileId taking at most 36 characters. A GUID followed by .xml or _ZV.zip loses
// the ending, while a 32-character hex name plus .zip is exactly 36 characters and keeps its
// extension.
TEST_F(DocumentFiles, FileIdIsTheFirst36CharactersOfTheName)
{
    const QByteArray xml = fixtureBytes(QStringLiteral("stat-default.xml"));
    const QString guid = QStringLiteral("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
    const QString hex32 = QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f9");
    struct Case {
        QString name;
        QString fileId;
        bool zip;
    } cases[] = {
        {QStringLiteral("short.xml"), QStringLiteral("short.xml"), false},
        {guid, guid, false},
        {guid + QStringLiteral(".xml"), guid, false},
        {guid + QStringLiteral("_ZV.zip"), guid, true},
        {hex32 + QStringLiteral(".zip"), hex32 + QStringLiteral(".zip"), true},
        {hex32 + QStringLiteral(".ZIP"), hex32 + QStringLiteral(".ZIP"), true},
    };
    for (const Case &c : cases) {
        // Archive cases wrap the same XML as the single entry inner.xml. The expected ЭСД type
        // proves the entry was read, including under the upper-case .ZIP ending.
        const QString path = write(c.name, c.zip ? zipSingle(QStringLiteral("inner.xml"), xml) : xml);
        const Document doc(nullptr, QString(), path);
        EXPECT_EQ(doc.fileId, c.fileId) << c.name.toStdString();
        EXPECT_EQ(doc.docType, QStringLiteral("ЭСД")) << c.name.toStdString();
    }
}

// The first entry is read even though its name does not end in .xml and a second, valid XML entry
// follows. fileName is still the archive's path.
TEST_F(DocumentFiles, ZipIsReadFromItsFirstEntryWhateverItsName)
{
    const QByteArray xml = fixtureBytes(QStringLiteral("guarantee-prefixed.xml"));
    const QString path = write(QStringLiteral("x.zip"), zipOf({{QStringLiteral("not-the-document.bin"), xml},
                                                               {QStringLiteral("other.xml"), "<UVD/>"}}));
    const Document doc(nullptr, QString(), path);
    EXPECT_EQ(doc.docType, QStringLiteral("ЭГС"));
    EXPECT_EQ(doc.fileName, path);
}

TEST_F(DocumentFiles, NothingToReadLeavesTheDocumentUnrecognised)
{
    // A missing file raises nothing; the document keeps its defaults and has no file name.
    const Document missing(nullptr, QString(), dir.filePath(QStringLiteral("missing.xml")));
    EXPECT_TRUE(missing.docType.isEmpty());
    EXPECT_TRUE(missing.fileName.isEmpty());
    EXPECT_TRUE(missing.defPTO);
    EXPECT_TRUE(missing.needSign);

    // An archive with no entries still gets its fileId from the name, but no type.
    const Document empty(nullptr, QString(), write(QStringLiteral("empty.zip"), zipOf({})));
    EXPECT_TRUE(empty.docType.isEmpty());
    EXPECT_EQ(empty.fileId, QStringLiteral("empty.zip"));

    // Well-formed XML with an unknown root is parsed but classified as nothing.
    const Document unknown(nullptr, QString(), write(QStringLiteral("u.xml"), "<Unknown><DocumentID>1</DocumentID></Unknown>"));
    EXPECT_TRUE(unknown.docType.isEmpty());
    EXPECT_TRUE(unknown.displayType.isEmpty());
}

TEST_F(DocumentFiles, UnreadableInputFailsWithTheReason)
{
    // Each of these throws DocumentError instead of yielding an empty document: a mismatched
    // closing tag, plain XML under a .zip name, and an archive missing its last 30 bytes.
    EXPECT_THROW(Document(nullptr, QString(), write(QStringLiteral("bad.xml"), "<r><a></r>")), DocumentError);
    EXPECT_THROW(Document(nullptr, QString(), write(QStringLiteral("bad.zip"), "<r/>")), DocumentError);
    const QByteArray archive = zipSingle(QStringLiteral("d.xml"), fixtureBytes(QStringLiteral("kdt-default.xml")));
    EXPECT_THROW(Document(nullptr, QString(), write(QStringLiteral("cut.zip"), archive.left(archive.size() - 30))),
                 DocumentError);
}

TEST_F(DocumentFiles, FileOverTheLimitIsRefusedBeforeReading)
{
    const QString path = write(QStringLiteral("big.xml"), fixtureBytes(QStringLiteral("dts-default.xml")));
    // The fourth argument sets the limit. The DTS fixture exceeds 100, so the constructor throws.
    EXPECT_THROW(Document(nullptr, QString(), path, 100), DocumentError);
}

// Without a file, fileName is made from the document's identifier plus .xml, and fileId stays
// empty.
TEST(DocumentStream, FileNameBecomesTheIdentifier)
{
    const auto doc = documentFromXml(fixtureBytes(QStringLiteral("esad-im-prefixed.xml")));
    EXPECT_EQ(doc->docType, QStringLiteral("ЭГТД"));
    EXPECT_EQ(doc->fileName, QStringLiteral("0a1b2c3d-4e5f6071-8293-a4b5c6d7e8f9.xml"));
    EXPECT_TRUE(doc->fileId.isEmpty());
}

TEST(DocumentDefaults, EmptyDocumentHasTheDefaults)
{
    QObject owner;
    // The owner is the QObject parent and deletes the document when the test ends.
    auto *doc = new Document(&owner, QStringLiteral("0123456789ABCDEF"));
    EXPECT_EQ(doc->parent(), &owner);
    EXPECT_TRUE(doc->docType.isEmpty());
    // Before anything is loaded, defPTO and needSign start true and the other flags start false.
    EXPECT_TRUE(doc->defPTO && doc->needSign);
    EXPECT_FALSE(doc->isSigned || doc->isDTS || doc->doDelete);
    EXPECT_EQ(doc->g05 + doc->summOf + doc->existId, 0);
    EXPECT_EQ(doc->addCertInfo, nullptr);
    EXPECT_TRUE(doc->xdoc.documentElement().isNull());
}

struct ClassifyCase {
    const char *name;
    const char *xml;
    const char *docType;
};

class Classification : public ::testing::TestWithParam<ClassifyCase>
{};

// Each case in Roots gives the root XML and the docType it must produce, which is empty for an
// unrecognised document.
TEST_P(Classification, RootAndDeclaredPrefixSelectTheReader)
{
    EXPECT_EQ(documentFromXml(GetParam().xml)->docType, QString::fromUtf8(GetParam().docType));
}

// A declared ESADout_CU prefix must name the root's namespace, compared without regard to case,
// while an undeclared one lets any namespace pass. A declared DTSout_CU prefix decides the same
// way for a KDT root.
INSTANTIATE_TEST_SUITE_P(
    Roots, Classification,
    ::testing::Values(
        ClassifyCase {"EsadUndeclaredAnyNamespace", R"(<ESADout_CU xmlns="urn:whatever"><CustomsProcedure>ИМ</CustomsProcedure></ESADout_CU>)", "ЭГТД"},
        ClassifyCase {"EsadDeclaredSameNamespace", R"(<ESADout_CU xmlns="urn:E" xmlns:ESADout_CU="URN:e"/>)", "ЭГТД"},
        ClassifyCase {"EsadDeclaredOtherNamespace", R"(<ESADout_CU xmlns="urn:other" xmlns:ESADout_CU="urn:E"/>)", ""},
        ClassifyCase {"EsadQualifiedRoot", R"(<e:ESADout_CU xmlns:e="urn:E" xmlns:ESADout_CU="urn:E"/>)", "ЭГТД"},
        ClassifyCase {"KdtWithoutDtsPrefix", R"(<KDTout_CU xmlns="urn:K" xmlns:KDTout="urn:unrelated"/>)", "КДТ"},
        ClassifyCase {"KdtJudgedByTheDtsPrefix", R"(<KDTout_CU xmlns="urn:K" xmlns:KDTout="urn:K" xmlns:DTSout_CU="urn:D"/>)", ""},
        ClassifyCase {"KdtInTheDtsNamespace", R"(<KDTout_CU xmlns="urn:D" xmlns:DTSout_CU="urn:D"/>)", "КДТ"},
        ClassifyCase {"NameIsCaseSensitive", R"(<esadout_cu/>)", ""},
        ClassifyCase {"UvdWithoutDeclarant", R"(<UVD><INFO_D/></UVD>)", ""},
        ClassifyCase {"UvdZtk", R"(<UVD_ZTK><Declarant ID="1"/></UVD_ZTK>)", "ЭУВР"},
        ClassifyCase {"StatNeedsItsPrefixNamespace", R"(<Stat_CU xmlns="urn:a" xmlns:stat_cu="urn:b"/>)", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Only a Signature that is a direct child of the root counts, whether unprefixed or under the ds
// prefix. When the root has a default namespace, the ds-prefixed child no longer counts.
TEST(Classification, SignatureChildMarksTheDocumentSigned)
{
    struct Case {
        const char *xml;
        bool isSigned;
    } cases[] = {
        {R"(<UVD><Declarant ID="1"/><Signature/></UVD>)", true},
        {R"(<UVD><Declarant ID="1"/><ds:Signature xmlns:ds="http://www.w3.org/2000/09/xmldsig#"/></UVD>)", true},
        {R"(<UVD xmlns="urn:u"><Declarant ID="1"/><ds:Signature xmlns:ds="http://www.w3.org/2000/09/xmldsig#"/></UVD>)", false},
        {R"(<UVD><Declarant ID="1"><Signature/></Declarant></UVD>)", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(documentFromXml(c.xml)->isSigned, c.isSigned) << c.xml;
}

// A plain 32-character identifier is split 8-8-4-12, so 0123456789abcdef0123456789abcdef becomes
// 01234567-89abcdef-0123-456789abcdef. Hyphenated, 31-character and empty identifiers are kept as
// they are.
TEST(Classification, ThirtyTwoCharacterIdentifiersAreRegrouped)
{
    struct Case {
        const char *id;
        const char *docId;
    } cases[] = {
        {"0123456789abcdef0123456789abcdef", "01234567-89abcdef-0123-456789abcdef"},
        {"01234567-89AB-CDEF-0123-456789ABCDEF", "01234567-89AB-CDEF-0123-456789ABCDEF"},
        {"0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcde"},
        {"", ""},
    };
    for (const Case &c : cases) {
        const QByteArray xml = QByteArray(R"(<UVD><Declarant ID=")") + c.id + R"("/></UVD>)";
        EXPECT_EQ(documentFromXml(xml)->docId, QString::fromUtf8(c.docId)) << c.id;
    }
}

// namespaceOf reads only declarations on the root. pia, declared on a child, and the undeclared
// ESADout_CU both give empty strings.
TEST(Classification, NamespaceFieldsComeFromTheRootOnly)
{
    const auto doc = documentFromXml(R"(<UVD xmlns:gc="urn:gc" xmlns:cat_ru="urn:cat"><Declarant ID="1" xmlns:pia="urn:pia"/></UVD>)");
    EXPECT_EQ(doc->namespaceOf(QStringLiteral("gc")), QStringLiteral("urn:gc"));
    EXPECT_EQ(doc->namespaceOf(QStringLiteral("cat_ru")), QStringLiteral("urn:cat"));
    EXPECT_TRUE(doc->namespaceOf(QStringLiteral("pia")).isEmpty());
    EXPECT_TRUE(doc->namespaceOf(QStringLiteral("ESADout_CU")).isEmpty());
}

} // namespace
