/*
 * Checks the envelope a loaded Document builds for the signer. Most kinds tested here are wrapped:
 * a root named for the kind holds a single Declarant child carrying ID=docId and a copy of the
 * document's root element. The other kinds are sent as they are, with ID set on a kind-specific
 * element of the envelope only. buildEnvelope can also insert marks into the document tree itself
 * (ElectronicDocumentSign for some kinds, RefDocumentID when prevGuid is set). The tests check
 * where the marks go, which namespace they take, that a repeated build adds none twice, and that
 * building otherwise leaves the document's bytes unchanged.
 */
#include "SigningSupport.h"

#include "document/NodePath.h"
#include "document/DocumentError.h"
#include "document/Document.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

XmlNode onlyChild(XmlNode node)
{
    // Any count other than exactly one child gives a null node, so the ASSERT_TRUE that follows
    // catches extra nodes in the wrapper.
    const NodeList children = node.children();
    return children.size() == 1 ? children.first() : XmlNode();
}

TEST(EnvelopeTest, WrapperKindsCarryTheIdAndACopyOfTheDocument)
{
    struct Case {
        const char *file;
        const char *docType;
        const char *root;
    } cases[] = {
        {"esad-im.xml", "ЭГТД", "DT"},
        {"esad-epi.xml", "ЭПИ", "PI"},
        {"dts-form1.xml", "ЭДТС", "DTC1"},
        {"dts-form2.xml", "ЭДТС", "DTC2"},
        {"cvd-form2.xml", "ЭДТС", "DTC2"},
        {"release.xml", "ЭЗВТ", "ZVT"},
    };
    // cvd-form2.xml is of kind ЭДТС like the DTS files and gets the DTC2 root, the same as
    // dts-form2.xml.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        auto doc = signingFixture(c.file);
        ASSERT_EQ(doc->docType, QString::fromUtf8(c.docType));
        const QString text = doc->buildEnvelope();
        EXPECT_TRUE(text.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
        const XmlDocument envelope = XmlDocument::parse(text.toUtf8());
        const XmlNode root = envelope.documentElement();
        EXPECT_EQ(root.qualifiedName(), c.root);
        // The wrapper root is in no namespace, whatever namespace the document uses.
        EXPECT_EQ(root.namespaceUri(), QString());
        const XmlNode declarant = onlyChild(root);
        ASSERT_TRUE(declarant);
        EXPECT_EQ(declarant.qualifiedName(), "Declarant");
        EXPECT_EQ(declarant.attribute("ID"), doc->docId);
        const XmlNode copy = onlyChild(declarant);
        ASSERT_TRUE(copy);
        // The copy serialises exactly like the document's own root element.
        EXPECT_EQ(copy.toUtf8(), doc->xdoc.documentElement().toUtf8());
    }
}

TEST(EnvelopeTest, DocumentsSentAsTheyAre)
{
    struct Case {
        const char *file;
        const char *docType;
        const char *idHolder; // path of the element that gets ID, empty: none is added
    } cases[] = {
        {"uvd.xml", "ЭУВР", ""},
        {"work-process.xml", "ЭВТП", "report_by:DeclarantInfo"},
        {"guarantee.xml", "ЭГС", "gc:DeclarantInfo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        auto doc = signingFixture(c.file);
        ASSERT_EQ(doc->docType, QString::fromUtf8(c.docType));
        const XmlDocument envelope = XmlDocument::parse(doc->buildEnvelope().toUtf8());
        const XmlNode root = envelope.documentElement();
        EXPECT_EQ(root.qualifiedName(), doc->xdoc.documentElement().qualifiedName());
        // An empty idHolder string has '\0' as its first character, which selects the sent-as-is
        // case that adds no ID.
        if (*c.idHolder) {
            EXPECT_EQ(findNodeByPath(root, c.idHolder).attribute("ID"), doc->docId);
            // The identifier goes on the envelope, not on the user's document.
            EXPECT_FALSE(findNodeByPath(doc->xdoc.documentElement(), c.idHolder).hasAttribute("ID"));
            // Even with an empty value, the ID attribute is still present, so the envelope's root
            // keeps differing from the document's.
            findNodeByPath(root, c.idHolder).setAttribute("ID", {});
            EXPECT_NE(root.toUtf8(), doc->xdoc.documentElement().toUtf8());
        } else {
            // Without an ID holder, the envelope root serialises exactly like the document root.
            EXPECT_EQ(root.toUtf8(), doc->xdoc.documentElement().toUtf8());
        }
    }
}

TEST(EnvelopeTest, UnknownKindIsAnError)
{
    auto doc = signingFixture("uvd.xml");
    doc->docType.clear();
    EXPECT_THROW(doc->buildEnvelope(), DocumentError);
}

// Local names of the element children of node, in order.
QStringList childNames(XmlNode node)
{
    // Only element children are named, so whitespace and comment nodes do not shift the positions
    // compared.
    QStringList names;
    for (const XmlNode &child : node.children())
        if (child.isElement())
            names << child.localName();
    return names;
}

TEST(EnvelopeTest, DtsOfFormTwoIsMarkedAfterCurrencyRate)
{
    auto doc = signingFixture("dts-form2.xml");
    // Building the envelope puts the mark into doc->xdoc itself, right after CurrencyRate.
    const QString text = doc->buildEnvelope();
    const XmlNode root = doc->xdoc.documentElement();
    EXPECT_EQ(childNames(root),
              QStringList({"DocumentID", "FormDTS", "CurrencyRate", "ElectronicDocumentSign", "DTSoutDeclarant"}));
    const XmlNode mark = root.children().at(3);
    EXPECT_EQ(mark.text(), "ЭД");
    // The mark has no prefix but is still in the DTS document's namespace.
    EXPECT_EQ(mark.prefix(), QString());
    EXPECT_EQ(mark.namespaceUri(), "urn:customs:DTSout_CU");
    EXPECT_TRUE(text.contains("ElectronicDocumentSign"));
}

// Signing tried again builds the envelope again: the marks stay one each.
TEST(EnvelopeTest, SecondEnvelopeOfTheSameDocumentAddsNoSecondMark)
{
    struct Case {
        const char *file;
        QString prevGuid;
        const char *parent;
    } cases[] = {
        {"dts-form2.xml", {}, nullptr},
        {"guarantee.xml", "PREV-GUID", "gc:DeclarantInfo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        auto doc = signingFixture(c.file);
        doc->prevGuid = c.prevGuid;
        const QString first = doc->buildEnvelope();
        // A second build gives identical text, and the counts below show that no mark was
        // duplicated.
        EXPECT_EQ(doc->buildEnvelope(), first);
        const XmlNode root = doc->xdoc.documentElement();
        const QStringList names = childNames(c.parent ? findNodeByPath(root, c.parent) : root);
        EXPECT_EQ(names.count(QStringLiteral("ElectronicDocumentSign")), 1);
        EXPECT_EQ(names.count(QStringLiteral("RefDocumentID")), c.prevGuid.isEmpty() ? 0 : 1);
    }
}

TEST(EnvelopeTest, NoMarkWhereTheRulesDoNotApply)
{
    // These files include a DTS form 2 whose rate comes first and a CVD form 2. None of them gets
    // a mark, and their tree stays byte-identical.
    for (const char *file : {"dts-form2-rate-first.xml", "dts-form1.xml", "cvd-form2.xml"}) {
        SCOPED_TRACE(file);
        auto doc = signingFixture(file);
        const QByteArray before = doc->xdoc.toUtf8();
        const QString text = doc->buildEnvelope();
        EXPECT_EQ(doc->xdoc.toUtf8(), before);
        EXPECT_FALSE(text.contains("ElectronicDocumentSign"));
    }
}

TEST(EnvelopeTest, GuaranteeCertificateChanges)
{
    struct Case {
        const char *file;
        QString prevGuid;
        QStringList children;
        QString mark;
    } cases[] = {
        {"guarantee.xml", {}, {"DocumentID", "DocumentNumber", "CertificateCost", "ElectronicDocumentSign", "PaymentWayCode", "Carrier"}, "ЭД"},
        {"guarantee.xml", "PREV-GUID", {"DocumentID", "RefDocumentID", "DocumentNumber", "CertificateCost", "ElectronicDocumentSign", "PaymentWayCode", "Carrier"}, "ЭД"},
        {"guarantee-no-payment-way.xml", {}, {"DocumentID", "DocumentNumber", "CertificateCost", "Carrier", "ElectronicDocumentSign"}, "ЭД"},
        {"guarantee-marked.xml", {}, {"DocumentID", "DocumentNumber", "CertificateCost", "ElectronicDocumentSign", "PaymentWayCode", "Carrier"}, "бумага"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.prevGuid.toStdString());
        auto doc = signingFixture(c.file);
        doc->prevGuid = c.prevGuid;
        const XmlDocument envelope = XmlDocument::parse(doc->buildEnvelope().toUtf8());
        const XmlNode info = findNodeByPath(doc->xdoc.documentElement(), "gc:DeclarantInfo");
        EXPECT_EQ(childNames(info), c.children);
        const XmlNode mark = findNodeByPath(info, "gc:ElectronicDocumentSign");
        EXPECT_EQ(mark.text(), c.mark);
        EXPECT_EQ(mark.namespaceUri(), "urn:customs:GuaranteeCertificate");
        if (!c.prevGuid.isEmpty()) {
            const XmlNode ref = findNodeByPath(info, "cat:RefDocumentID");
            EXPECT_EQ(ref.text(), c.prevGuid);
            EXPECT_EQ(ref.namespaceUri(), "urn:customs:CommonAggregateTypes");
        }
        // The envelope holds the changed document.
        EXPECT_EQ(childNames(findNodeByPath(envelope.documentElement(), "gc:DeclarantInfo")), c.children);
    }
}

} // namespace

namespace {

// The Document is read from in-memory bytes with an empty serial and no file behind it.
std::unique_ptr<Document> documentOf(const QByteArray &xml)
{
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    return std::make_unique<Document>(nullptr, QString(), buffer);
}

// The first element at any depth with that local name.
XmlNode firstNamed(XmlNode node, const QString &localName)
{
    // The search is depth-first in document order and skips non-element nodes. It returns a null
    // node when nothing matches.
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        if (child.localName() == localName)
            return child;
        if (const XmlNode found = firstNamed(child, localName))
            return found;
    }
    return {};
}

} // namespace

// A mark goes into the namespace its prefix stands for; where the document declares no such
// prefix (the default-namespace style), into the namespace of the element it joins, never
// into no namespace, in the document and in the envelope as a receiver reads it.
TEST(EnvelopeTest, InsertedMarksKeepANamespace)
{
    struct Case {
        const char *what;
        QByteArray xml;
        QString prevGuid;
        const char *mark;
        const char *namespaceUri;
    } cases[] = {
        {"KDT, default namespace",
         R"(<KDTout_CU xmlns="urn:kdt" xmlns:cat_ru="urn:cat_ru"><cat_ru:DocumentID>K-1</cat_ru:DocumentID>)"
         "<CustomsProcedure>ЭК</CustomsProcedure><CustomsModeCode>10</CustomsModeCode></KDTout_CU>",
         {},
         "ElectronicDocumentSign",
         "urn:kdt"},
        {"KDT, prefix declared",
         R"(<KDTout_CU xmlns="urn:kdt" xmlns:KDTout="urn:kdt-prefix"><CustomsProcedure>ЭК</CustomsProcedure></KDTout_CU>)",
         {},
         "ElectronicDocumentSign",
         "urn:kdt-prefix"},
        {"DTS form 2, default namespace",
         R"(<DTSout_CU xmlns="urn:dts"><DocumentID>D-1</DocumentID><FormDTS>2</FormDTS><CurrencyRate>3.2</CurrencyRate>)"
         "<Declarant>Д</Declarant></DTSout_CU>",
         {},
         "ElectronicDocumentSign",
         "urn:dts"},
        {"guarantee, default namespace",
         R"(<GuaranteeCertificate xmlns="urn:gc"><DeclarantInfo><DocumentID>G-1</DocumentID>)"
         "<PaymentWayCode>20</PaymentWayCode></DeclarantInfo></GuaranteeCertificate>",
         {},
         "ElectronicDocumentSign",
         "urn:gc"},
        {"guarantee reference, no cat prefix",
         R"(<GuaranteeCertificate xmlns="urn:gc"><DeclarantInfo><DocumentID>G-1</DocumentID>)"
         "<PaymentWayCode>20</PaymentWayCode></DeclarantInfo></GuaranteeCertificate>",
         "PREV-GUID", "RefDocumentID", "urn:gc"},
        {"guarantee reference, cat declared below the root",
         R"(<GuaranteeCertificate xmlns="urn:gc"><DeclarantInfo xmlns:cat="urn:cat"><cat:DocumentID>G-1</cat:DocumentID>)"
         "</DeclarantInfo></GuaranteeCertificate>",
         "PREV-GUID", "RefDocumentID", "urn:cat"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = documentOf(c.xml);
        ASSERT_FALSE(doc->docType.isEmpty());
        doc->prevGuid = c.prevGuid;
        const QString text = doc->buildEnvelope();
        const XmlNode inDocument = firstNamed(doc->xdoc.documentElement(), c.mark);
        ASSERT_TRUE(inDocument);
        EXPECT_EQ(inDocument.namespaceUri(), c.namespaceUri);
        const XmlDocument envelope = XmlDocument::parse(text.toUtf8());
        const XmlNode inEnvelope = firstNamed(envelope.documentElement(), c.mark);
        ASSERT_TRUE(inEnvelope);
        EXPECT_EQ(inEnvelope.namespaceUri(), c.namespaceUri);
        // An xmlns="" undeclaration would appear if a mark sat in no namespace under a default
        // namespace.
        EXPECT_FALSE(text.contains(R"(xmlns="")"));
    }
}

// The envelope is put together around the document's own tree and taken apart again: the
// document is left as it was, the envelope comes out the same every time, and its bytes are
// what libxml2 writes for the envelope as a document of its own (characters, not references,
// in attribute values, whatever the source declared).
TEST(EnvelopeTest, BuildingTheEnvelopeLeavesTheDocumentAsItWas)
{
    std::vector<std::unique_ptr<Document>> docs;
    // (A DTS of form 2 gets its mark again with every envelope, so it is left out here.)
    for (const char *file : {"esad-im.xml", "esad-epi.xml", "dts-form1.xml", "cvd-form2.xml", "release.xml", "uvd.xml",
                             "work-process.xml", "guarantee.xml"})
        docs.push_back(signingFixture(file));
    // The comment and processing instruction before the root, the comment after it and the
    // non-ASCII attribute test what the envelope keeps from outside and inside the root.
    docs.push_back(documentOf(
        "<!-- before --><?keep this?><ESADout_CU xmlns=\"urn:customs.ru:Information:CustomsDocuments:ESADout_CU:5.14.3\" "
        "xmlns:cat_ru=\"urn:customs.ru:CommonAggregateTypes:5.10.0\" note=\"Товар «один»\">"
        "<cat_ru:DocumentID>0a1b2c3d4e5f60718293a4b5c6d7e8f9</cat_ru:DocumentID><CustomsProcedure>ИМ</CustomsProcedure>"
        "<CustomsModeCode>40</CustomsModeCode></ESADout_CU><!-- after -->"));
    for (const auto &doc : docs) {
        SCOPED_TRACE(doc->fileName.toStdString());
        ASSERT_FALSE(doc->docType.isEmpty());
        // The first call settles the marks, so the comparisons below compare like with like.
        doc->envelopeBytes(); // the marks a kind gets are put in on the first envelope
        const QByteArray document = doc->xdoc.toUtf8();
        const QByteArray envelope = doc->envelopeBytes();
        EXPECT_EQ(doc->xdoc.toUtf8(), document);
        EXPECT_EQ(doc->envelopeBytes(), envelope);
        EXPECT_EQ(doc->buildEnvelope(), QString::fromUtf8(envelope));
        // Reparsing and reserialising the envelope gives the same bytes, so it is in libxml2's own
        // output form.
        EXPECT_EQ(XmlDocument::parse(envelope).toUtf8(), envelope);
    }
    EXPECT_TRUE(docs.back()->envelopeBytes().contains("note=\"Товар «один»\""));
    // Nodes outside the root element do not reach the envelope.
    EXPECT_FALSE(docs.back()->envelopeBytes().contains("before"));
}

// An identifier the envelope puts on an element that already has one is the envelope's only.
TEST(EnvelopeTest, AnIdentifierAlreadyThereComesBack)
{
    auto doc = signingFixture("work-process.xml");
    const XmlNode info = findNodeByPath(doc->xdoc.documentElement(), "report_by:DeclarantInfo");
    // The document's own ID "own" is replaced in the envelope by docId, and the document keeps
    // "own", as the last check shows.
    info.setAttribute("ID", "own");
    const QByteArray document = doc->xdoc.toUtf8();
    const XmlDocument envelope = XmlDocument::parse(doc->envelopeBytes());
    EXPECT_EQ(findNodeByPath(envelope.documentElement(), "report_by:DeclarantInfo").attribute("ID"), doc->docId);
    EXPECT_EQ(doc->xdoc.toUtf8(), document);
}
