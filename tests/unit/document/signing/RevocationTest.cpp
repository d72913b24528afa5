/*
 * Tests for building a revocation request document and for rewriting the customs office in a
 * loaded declaration. The revocation tests check the fields that createRevocation fills and the
 * request XML it builds: a root in the service namespace, and a RequestInfo whose Id is the
 * document id and which holds the revoked DocumentID and a fixed Reason. They also check that the
 * envelope is the request itself. The changeXMLPto tests load fixtures through signingFixture and
 * set selectedPTO and selectedPTOName. They then expect the serialized XML to equal the original
 * with only the office code, the office name and cat_ru:DocumentID replaced, or expect a
 * DocumentError and an unchanged document when the office element is absent.
 */
#include "SigningSupport.h"

#include "document/NodePath.h"
#include "document/DocumentError.h"
#include "document/Document.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Upper-case GUID with hyphens and no braces; both the generated docId and the regenerated
// DocumentID must match it, so lower-case hex would fail.
const QRegularExpression upperGuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

const QString serviceNamespace = QStringLiteral("http://customs.test.example/CustomsService");

TEST(Revocation, RequestXmlAndFields)
{
    QObject owner;
    // The revoked id carries <, &, " and >, so the DocumentID check below proves these characters
    // come back unchanged from the node's text.
    Document *doc = Document::createRevocation(&owner, "00000000000000AB", 321, "SRV-<&\">-1", serviceNamespace);
    // The stack QObject parents the document, so it is deleted with owner at the end of the test
    // and needs no delete here.
    EXPECT_EQ(doc->parent(), &owner);
    EXPECT_TRUE(upperGuid.match(doc->docId).hasMatch()) << doc->docId.toStdString();
    EXPECT_EQ(doc->fileName, doc->docId + ".xml");
    EXPECT_EQ(doc->docType, "REV");
    EXPECT_EQ(doc->displayType, QString());
    EXPECT_EQ(doc->existId, 321);
    EXPECT_TRUE(doc->needSign);

    const XmlNode root = doc->xdoc.documentElement();
    EXPECT_EQ(root.qualifiedName(), "DocumentRevocationRequest");
    EXPECT_EQ(root.namespaceUri(), "http://customs.test.example/CustomsService");
    EXPECT_EQ(root.declaredNamespaceUri({}), "http://customs.test.example/CustomsService");
    // ASSERT rather than EXPECT so the child accesses below never run on a root with no children.
    ASSERT_EQ(root.childCount(), 1);
    const XmlNode info = root.firstChild();
    EXPECT_EQ(info.qualifiedName(), "RequestInfo");
    EXPECT_EQ(info.namespaceUri(), root.namespaceUri());
    EXPECT_EQ(info.attribute("Id"), doc->docId);
    // Stops the test before children()[0] and [1] are read when RequestInfo holds fewer than two
    // children.
    ASSERT_EQ(info.childCount(), 2);
    EXPECT_EQ(info.children()[0].qualifiedName(), "DocumentID");
    EXPECT_EQ(info.children()[0].text(), "SRV-<&\">-1");
    EXPECT_EQ(info.children()[1].qualifiedName(), "Reason");
    EXPECT_EQ(info.children()[1].text(), "Vorlent revocation");

    // The envelope of a revocation is the request itself.
    EXPECT_EQ(XmlDocument::parse(doc->buildEnvelope().toUtf8()).documentElement().toUtf8(), root.toUtf8());
}

// Equal arguments must still give distinct docIds, so the id is generated per call and not derived
// from the inputs; without a parent, unique_ptr owns each document.
TEST(Revocation, TwoRequestsHaveTheirOwnIdentifiers)
{
    std::unique_ptr<Document> a(Document::createRevocation(nullptr, {}, 1, "X", serviceNamespace));
    std::unique_ptr<Document> b(Document::createRevocation(nullptr, {}, 1, "X", serviceNamespace));
    EXPECT_NE(a->docId, b->docId);
    EXPECT_EQ(b->fileName, b->docId + ".xml");
}

TEST(ChangeXmlPto, RewritesOfficeAndIdentifierAndNothingElse)
{
    // One fixture has an office name element and one has none; a null oldName means no name
    // replacement is expected.
    struct Case {
        const char *file;
        const char *oldCode, *oldName;
    } cases[] = {{"esad-epi.xml", "06611", "Пост Дорвань"}, {"esad-epi-no-office-name.xml", "06611", nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        auto doc = signingFixture(c.file);
        // Snapshot of the loaded XML, from which the expected result is built by plain text
        // replacement.
        const QString before = QString::fromUtf8(doc->xdoc.toUtf8());
        const QString oldId = getDocText(doc->xdoc, "cat_ru:DocumentID", {});
        // changeXMLPto replaces DocumentID in the XML, but doc->docId must keep the value it had
        // when loaded (checked below).
        const QString loadedDocId = doc->docId;
        doc->selectedPTO = "06501";
        doc->selectedPTOName = "Пост Сурвеличи";
        doc->changeXMLPto();

        const QString newId = getDocText(doc->xdoc, "cat_ru:DocumentID", {});
        EXPECT_TRUE(upperGuid.match(newId).hasMatch()) << newId.toStdString();
        EXPECT_NE(newId, oldId);
        EXPECT_EQ(doc->docId, loadedDocId);
        QString expected = before;
        // Replacing ">06611<" and not "06611" touches only element text that equals the whole
        // code, so an attribute or a longer value containing it would make the comparison fail.
        expected.replace(">" + oldId + "<", ">" + newId + "<").replace(">06611<", ">06501<");
        if (c.oldName)
            expected.replace(QStringLiteral(">%1<").arg(QString::fromUtf8(c.oldName)), ">Пост Сурвеличи<");
        // Comparing the whole text proves nothing else changed: no reformatting, reordering or
        // namespace rewriting.
        EXPECT_EQ(QString::fromUtf8(doc->xdoc.toUtf8()), expected);
    }
}

TEST(ChangeXmlPto, DocumentWithoutTheOfficeFails)
{
    auto doc = signingFixture("esad-epi-no-office.xml");
    const QByteArray before = doc->xdoc.toUtf8();
    doc->selectedPTO = "06501";
    // Without the office element the call throws, and the next check requires the document to be
    // byte-identical, so the check must happen before any edit.
    EXPECT_THROW(doc->changeXMLPto(), DocumentError);
    EXPECT_EQ(doc->xdoc.toUtf8(), before);
}

} // namespace
