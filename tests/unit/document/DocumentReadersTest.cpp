/*
 * Tests the per-kind readers that Document runs after classifying a root, each through small XML
 * built by the helpers here. esad, dts, kdt and guarantee wrap chosen children in a root carrying
 * the prefixes the readers look for. presented and cost build single items to repeat inside them.
 * Each test loads the text with documentFromXml and checks the fields one reader sets: type and
 * display names, goods counts in g05, the proposed office, the KDT sign element, guarantee sums
 * and remarks.
 */
#include "DocumentTestSupport.h"
#include "document/NodePath.h"
#include "document/ZipArchive.h"
#include "document/DocumentError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A minimal ESAD with mode code 40, direction code ТР, registration number R-2, declarant number
// 190000001 and the given border office. goods is placed last inside the goods shipment.
QByteArray esad(const char *procedure, const char *office, const char *goods = "")
{
    return QByteArray(R"(<ESADout_CU xmlns="urn:E" xmlns:cat_ru="urn:cat" xmlns:catESAD_cu="urn:ce">)"
                      "<cat_ru:DocumentID>ID-1</cat_ru:DocumentID><CustomsProcedure>")
           + procedure + "</CustomsProcedure><CustomsModeCode>40</CustomsModeCode>"
           + "<TransitDirectionCode>ТР</TransitDirectionCode><RegNumberDoc>R-2</RegNumberDoc>"
           + "<ESADout_CUGoodsShipment><ESADout_CUDeclarant><cat_ru:RBOrganizationFeatures><cat_ru:UNP>190000001"
           + "</cat_ru:UNP></cat_ru:RBOrganizationFeatures></ESADout_CUDeclarant>"
           + "<ESADout_CUConsigment><PPBorderCustoms><cat_ru:Code>" + office
           + "</cat_ru:Code></PPBorderCustoms></ESADout_CUConsigment>" + goods
           + "</ESADout_CUGoodsShipment></ESADout_CU>";
}

// One presented document with the given mode code and number, to be repeated inside goods items.
QByteArray presented(const char *code, const char *number)
{
    return QByteArray("<ESADout_CUPresentedDocument><catESAD_cu:PresentedDocumentModeCode>") + code
           + "</catESAD_cu:PresentedDocumentModeCode><cat_ru:PrDocumentNumber>" + number
           + "</cat_ru:PrDocumentNumber></ESADout_CUPresentedDocument>";
}

// ИМ gives ЭГТД, displayed as "ЭДТ <procedure> 40". ТТ, in Cyrillic or Latin letters, with a
// border office becomes an unsigned ЭПИ. ТТ without a border office becomes ЭДТТ, shown with the
// direction code and carrying the declarant's number. Mixed-case Тт is not treated as transit.
TEST(DeclarationKind, ProcedureAndBorderOfficeSplitTheKind)
{
    struct Case {
        const char *procedure, *office, *docType, *displayType, *unpDecl;
        bool needSign, defPTO;
    } cases[] = {
        {"ИМ", "", "ЭГТД", "ЭДТ ИМ 40", "", true, true},
        {"ИМ", "06611", "ЭГТД", "ЭДТ ИМ 40", "", true, true},
        {"ТТ", "06611", "ЭПИ", "ЭПИ", "", false, false}, // Cyrillic ТТ
        {"TT", "06611", "ЭПИ", "ЭПИ", "", false, false}, // Latin TT
        {"ТТ", "", "ЭДТТ", "ЭТД ТР", "190000001", true, true},
        {"Тт", "", "ЭГТД", "ЭДТ Тт 40", "", true, true},
    };
    for (const Case &c : cases) {
        const auto doc = documentFromXml(esad(c.procedure, c.office));
        EXPECT_EQ(doc->docType, QString::fromUtf8(c.docType)) << c.procedure << "/" << c.office;
        EXPECT_EQ(doc->displayType, QString::fromUtf8(c.displayType)) << c.procedure << "/" << c.office;
        EXPECT_EQ(doc->unpDecl, QString::fromUtf8(c.unpDecl));
        EXPECT_EQ(doc->needSign, c.needSign);
        EXPECT_EQ(doc->defPTO, c.defPTO);
        // xmlPTO is the border office text in every case, empty or not.
        EXPECT_EQ(doc->xmlPTO, QString::fromUtf8(c.office));
        EXPECT_EQ(doc->remark, QStringLiteral("R-2")); // the filled person's number is absent
    }
}

// Only codes 09019 and 09026 name an office, and the last such document in any item decides. Its
// number is cut at the slash, so 06111/2 gives 06111, while 0665 stays whole.
TEST(DeclarationKind, LastPresentedOfficeDocumentWins)
{
    struct Case {
        QByteArray goods;
        const char *ptoDoc;
    } cases[] = {
        {"<ESADout_CUGoods>" + presented("09019", "06650/1") + "</ESADout_CUGoods><ESADout_CUGoods>"
             + presented("09026", "06111/2") + presented("02015", "CMR") + "</ESADout_CUGoods>",
         "06111"},
        {"<ESADout_CUGoods>" + presented("09026", "06111/2") + "</ESADout_CUGoods><ESADout_CUGoods>"
             + presented("09019", "0665") + "</ESADout_CUGoods>",
         "0665"},
        {"<ESADout_CUGoods>" + presented("02015", "06650/1") + "</ESADout_CUGoods>", ""},
        {"", ""},
        // Within one item too; and the last one wins even when it names no office.
        {"<ESADout_CUGoods>" + presented("09019", "06650/1") + presented("09026", "06111/2") + presented("02015", "CMR")
             + "</ESADout_CUGoods>",
         "06111"},
        {"<ESADout_CUGoods>" + presented("09019", "06650/1") + "</ESADout_CUGoods><ESADout_CUGoods>"
             + presented("09026", "") + "</ESADout_CUGoods><ESADout_CUGoods>" + presented("02015", "CMR")
             + "</ESADout_CUGoods>",
         ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(documentFromXml(esad("ИМ", "", c.goods))->ptoDoc, QString::fromUtf8(c.ptoDoc)) << c.goods.constData();
    // Transit declarations propose no office.
    EXPECT_EQ(documentFromXml(esad("ТТ", "", cases[0].goods))->ptoDoc, QString());
}

// A DTS root of form 2 with the given items, whose DTSout_CU prefix names its default namespace.
QByteArray dts(const QByteArray &items)
{
    return R"(<DTSout_CU xmlns="urn:D" xmlns:DTSout_CU="urn:D" xmlns:cat_ru="urn:cat"><FormDTS>2</FormDTS>)" + items
           + "</DTSout_CU>";
}

// A customs value item with the given code, or with no code element at all when code is null.
QByteArray cost(const char *code)
{
    return code ? QByteArray("<DTSout_CUGoodsCustomsCost><GoodsTNVEDCode>") + code + "</GoodsTNVEDCode></DTSout_CUGoodsCustomsCost>"
                : QByteArray("<DTSout_CUGoodsCustomsCost><Other/></DTSout_CUGoodsCustomsCost>");
}

// Items with an all-zero code are skipped, as are other elements between items. The second case
// counts 8471300000 and 8471410000 and gives 2.
TEST(GoodsCount, CustomsValueItemsWithARealCode)
{
    struct Case {
        QByteArray items;
        qint32 g05;
    } cases[] = {
        {cost("0000000000") + cost("0000000000"), 0},
        {cost("8471300000") + "<Currency/>" + cost("0000000000") + cost("8471410000"), 2},
        {cost("8471300000") + cost(nullptr) + cost("8471410000"), 1}, // an item without a code ends the count
        {"<Other/>" + cost("8471300000"), 1},                         // the very last child is counted
        {"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(documentFromXml(dts(c.items))->g05, c.g05) << c.items.constData();
    // The code must be in the DTS namespace.
    EXPECT_EQ(documentFromXml(dts(R"(<DTSout_CUGoodsCustomsCost><x:GoodsTNVEDCode xmlns:x="urn:x">1</x:GoodsTNVEDCode></DTSout_CUGoodsCustomsCost>)"))->g05, 0);

    // Five items that mix two namespaces, an all-zero code and an empty item give 2.
    const auto cvd = documentFromXml(R"(<CustomsValueDeclaration xmlns="urn:cvd" xmlns:a="urn:a" xmlns:b="urn:b">)"
                                     "<a:CVDGoodsItemDetails><b:CommodityCode>1</b:CommodityCode></a:CVDGoodsItemDetails>"
                                     "<a:CVDGoodsItemDetails><b:CommodityCode>0000000000</b:CommodityCode></a:CVDGoodsItemDetails>"
                                     "<a:CVDGoodsItemDetails><a:CommodityCode>2</a:CommodityCode></a:CVDGoodsItemDetails>"
                                     "<a:CVDGoodsItemDetails/><a:CVDGoodsItemDetails><b:CommodityCode>3</b:CommodityCode></a:CVDGoodsItemDetails>"
                                     "</CustomsValueDeclaration>");
    EXPECT_EQ(cvd->g05, 2);
}

// A Goods element under Declaration counts even in another namespace, while Other does not, giving
// 3. PIGoodsItem counts only inside PIAIR_Consignment, so 2 plus 1.
TEST(GoodsCount, WorkProcessAndAirInformation)
{
    struct Case {
        const char *xml;
        qint32 g05;
    } cases[] = {
        {R"(<WorkProcessExtract xmlns="urn:w"><DeclarantInfo><Declaration><Goods/><Goods/><Other/><x:Goods xmlns:x="urn:x"/></Declaration></DeclarantInfo></WorkProcessExtract>)", 3},
        {R"(<WorkProcessExtract xmlns="urn:w"><DeclarantInfo/></WorkProcessExtract>)", 0},
        {R"(<PIAirInformationCU xmlns="urn:p"><PIAIR_GoodsShipment><PIAIR_Consignment><PIGoodsItem/><PIGoodsItem/></PIAIR_Consignment><Other><PIGoodsItem/></Other><PIAIR_Consignment><PIGoodsItem/></PIAIR_Consignment></PIAIR_GoodsShipment></PIAirInformationCU>)", 3},
        {R"(<PIAirInformationCU xmlns="urn:p"><Other/></PIAirInformationCU>)", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(documentFromXml(c.xml)->g05, c.g05) << c.xml;
}

TEST(GoodsCount, PreliminaryInformationQuantity)
{
    // Wraps the given GoodsQuantity text in an AutoPreliminaryInformation root.
    const auto doc = [](const char *quantity) {
        return documentFromXml(QByteArray(R"(<AutoPreliminaryInformation xmlns="urn:a" xmlns:cacdo="urn:c" xmlns:casdo="urn:s">)"
                                          "<cacdo:PIATMainConsignmentDetails><casdo:GoodsQuantity>")
                               + quantity + "</casdo:GoodsQuantity></cacdo:PIATMainConsignmentDetails></AutoPreliminaryInformation>");
    };
    EXPECT_EQ(doc("17")->g05, 17);
    // An empty quantity counts as 0 rather than failing.
    EXPECT_EQ(doc("")->g05, 0);
    EXPECT_THROW(doc("17a"), DocumentError); // the loading fails, as the workflow expects
}

// A KDT root whose KDTout prefix names its default namespace; the existing sign element is found
// through this prefix.
QByteArray kdt(const QByteArray &children)
{
    return R"(<KDTout_CU xmlns="urn:K" xmlns:KDTout="urn:K" xmlns:cat_ru="urn:cat">)" + children + "</KDTout_CU>";
}

TEST(KdtMarking, ElectronicSignIsSetOrInsertedAfterTheHeader)
{
    struct Case {
        QByteArray children;
        int signs;
        int position;
    } cases[] = {
        // inserted right after the last header element
        {"<cat_ru:DocumentID>1</cat_ru:DocumentID><CustomsProcedure>ИМ</CustomsProcedure><CustomsModeCode>40</CustomsModeCode><Rest/>", 1, 3},
        {"<a/><LanguageCUESAD>RU</LanguageCUESAD><b/><SubsoilSign>1</SubsoilSign><c/>", 1, 4},
        // no header element: after the first child
        {"<a/><b/><c/>", 1, 1},
        {"<a/>", 1, 1},
        // an existing prefixed element keeps its place and gets the text
        {"<a/><KDTout:ElectronicDocumentSign>X</KDTout:ElectronicDocumentSign><CustomsProcedure/>", 1, 1},
        // an unprefixed one is not it: a second element is added
        {"<CustomsProcedure/><ElectronicDocumentSign>X</ElectronicDocumentSign>", 2, 1},
    };
    for (const Case &c : cases) {
        const auto doc = documentFromXml(kdt(c.children));
        // After loading, the root's children are walked to count sign elements and to find the one
        // at the expected index.
        const NodeList children = doc->xdoc.documentElement().children();
        int signs = 0;
        for (const XmlNode &child : children)
            signs += child.localName() == u"ElectronicDocumentSign";
        EXPECT_EQ(signs, c.signs) << c.children.constData();
        ASSERT_LT(c.position, children.size());
        const XmlNode sign = children[c.position];
        EXPECT_EQ(sign.localName(), QStringLiteral("ElectronicDocumentSign")) << c.children.constData();
        // Whether found or inserted, the element ends with the text ЭД in the root's namespace.
        EXPECT_EQ(sign.text(), QStringLiteral("ЭД"));
        EXPECT_EQ(sign.namespaceUri(), QStringLiteral("urn:K"));
    }
}

// The root uses prefix k, yet the written XML declares the inserted element's namespace as its
// default. A reparse still finds the element under the KDTout prefix.
TEST(KdtMarking, TheMarkSurvivesSerialisation)
{
    const auto doc = documentFromXml(R"(<k:KDTout_CU xmlns:k="urn:K" xmlns:KDTout="urn:K"><k:CustomsProcedure>ИМ</k:CustomsProcedure></k:KDTout_CU>)");
    const XmlDocument reread = XmlDocument::parse(doc->xdoc.toUtf8());
    EXPECT_EQ(getDocText(reread, QStringLiteral("KDTout:ElectronicDocumentSign"), QString()), QStringLiteral("ЭД"));
    EXPECT_TRUE(doc->xdoc.toUtf8().contains(R"(<ElectronicDocumentSign xmlns="urn:K">)"));
}

// A guarantee certificate with the given sum, the given preceding customs code and number 77, and
// no registration date.
QByteArray guarantee(const char *sum, const char *precedingCode)
{
    return QByteArray(R"(<GuaranteeCertificate xmlns="urn:g" xmlns:gc="urn:g" xmlns:cat="urn:c"><DeclarantInfo>)"
                      "<cat:DocumentID>G-1</cat:DocumentID><DocumentNumber>N-1</DocumentNumber>"
                      "<CertificateCost><cat:InvoiceCost>")
           + sum + "</cat:InvoiceCost></CertificateCost><ProcedingCertificateNumber><cat:CustomsCode>" + precedingCode
           + "</cat:CustomsCode><cat:GTDNumber>77</cat:GTDNumber></ProcedingCertificateNumber></DeclarantInfo></GuaranteeCertificate>";
}

// summOf is the sum as a whole number, and g05 is that number divided by 1000 with C++ truncation,
// so 1999 gives 1 and -2500 gives -2. A decimal or empty sum gives 0 for both.
TEST(Guarantee, SumInThousandsAndPrecedingCertificate)
{
    struct Case {
        const char *sum;
        qint32 summOf, g05;
    } cases[] = {
        {"150000", 150000, 150},
        {"999", 999, 0},
        {"1999", 1999, 1},
        {"150000.50", 0, 0},
        {"", 0, 0},
        {"-2500", -2500, -2},
    };
    for (const Case &c : cases) {
        const auto doc = documentFromXml(guarantee(c.sum, ""));
        EXPECT_EQ(doc->summOf, c.summOf) << c.sum;
        EXPECT_EQ(doc->g05, c.g05) << c.sum;
        // With an empty preceding code, prevRegNum stays empty.
        EXPECT_EQ(doc->prevRegNum, QString());
        EXPECT_EQ(doc->xmlPTO, QStringLiteral("02000"));
        // Each case proposes office 02000 and turns defPTO off.
        EXPECT_FALSE(doc->defPTO);
    }
    // No registration date: the middle part stays empty.
    EXPECT_EQ(documentFromXml(guarantee("1", "06650"))->prevRegNum, QStringLiteral("06650//77"));
}

TEST(ReleaseApplication, OutgoingNumberFromTheFileName)
{
    QTemporaryDir dir;
    const QByteArray xml = fixtureBytes(QStringLiteral("release-0a1b2c3d4e5f_ZV-default.xml"));
    // Writes the bytes under the given name and closes the file so its content is on disk before
    // Document reads the path, then returns the remark.
    const auto load = [&](const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        return Document(nullptr, QString(), path).remark;
    };
    // For an archive, the archive's own name supplies the 12 characters before _ZV, not the entry
    // name e.xml.
    EXPECT_EQ(load(QStringLiteral("123e4567-e89b-12d3-a456-0a1b2c3d4e5f_ZV.zip"), zipSingle(QStringLiteral("e.xml"), xml)),
              QStringLiteral("0a1b2c3d4e5f"));
    // Twelve characters of the full path, before the first "_ZV".
    const QString shortName = load(QStringLiteral("a_ZV_ZV.xml"), xml);
    EXPECT_EQ(shortName, (dir.path() + QStringLiteral("/a")).right(12));
    // Without "_ZV": the first twelve characters of the path.
    EXPECT_EQ(load(QStringLiteral("application.xml"), xml), dir.path().left(12));
    // A document read from a stream has no file name yet.
    EXPECT_EQ(documentFromXml(xml)->remark, QString());
}

// The display is ЭСД and the procedure, then a space and the document type unless the type is
// exactly СД in Cyrillic. An empty type leaves a trailing space, and Latin CД does not count as
// СД.
TEST(StatisticalDeclaration, DocumentTypeShownUnlessItIsSd)
{
    struct Case {
        const char *type;
        const char *display;
    } cases[] = {
        {"СД", "ЭСД ЭК"},
        {"ПСД", "ЭСД ЭК ПСД"},
        {"", "ЭСД ЭК "},
        {"CД", "ЭСД ЭК CД"} /* Latin C */,
    };
    for (const Case &c : cases) {
        const auto doc = documentFromXml(QByteArray(R"(<Stat_CU xmlns="urn:s" xmlns:stat="urn:s"><stat:CustomsProcedure>ЭК</stat:CustomsProcedure><stat:DocumentType>)")
                                         + c.type + "</stat:DocumentType></Stat_CU>");
        EXPECT_EQ(doc->displayType, QString::fromUtf8(c.display)) << c.type;
    }
}

// needSign is set only for the ЭД indicator, and defPTO is off whatever the indicator.
TEST(ExpressCargo, SignedOnlyWhenElectronic)
{
    for (const auto &[indicator, needSign] : {std::pair {"ЭД", true}, std::pair {"ПД", false}, std::pair {"", false}}) {
        const auto doc = documentFromXml(QByteArray(R"(<ExpressCargoDeclaration xmlns="urn:x" xmlns:casdo="urn:s"><casdo:EDocIndicatorCode>)")
                                         + indicator + "</casdo:EDocIndicatorCode></ExpressCargoDeclaration>");
        EXPECT_EQ(doc->needSign, needSign) << indicator;
        EXPECT_FALSE(doc->defPTO);
    }
}

} // namespace
