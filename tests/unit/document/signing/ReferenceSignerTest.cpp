// The reference signer's canonicaliser against libxml2's own, byte for byte, and its signatures
// against xmlsec's.
#include "SigningSupport.h"
#include "canonical.h"

#include "document/SignComponents.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>

namespace {

// Deleter that lets Doc free the libxml2 tree when it goes out of scope.
struct DocFree {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// The parse does no network access and keeps libxml2 quiet about errors. It returns a null Doc
// when parsing fails. Without XML_PARSE_NOENT, entity references stay in the tree as reference
// nodes, and the entity cases need that.
Doc parse(const QByteArray &xml)
{
    return Doc(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// Searches depth-first in document order: each sibling first, then its children. It returns the
// first element whose ID attribute, taken without a namespace, equals id. xmlGetNoNsProp returns a
// copy, which is freed before the match is used.
xmlNode *elementWithId(xmlNode *node, const char *id)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        xmlChar *value = xmlGetNoNsProp(node, BAD_CAST "ID");
        const bool match = value && xmlStrEqual(value, BAD_CAST id);
        xmlFree(value);
        if (match)
            return node;
        if (xmlNode *inChild = elementWithId(node->children, id))
            return inChild;
    }
    return nullptr;
}

// The node set of a same-document reference with the enveloped signature taken out, as xmlsec
// hands it to libxml2: the apex and its descendants, no comments, nothing under the signature.
struct Subset {
    // The signed element; it and its descendants form the subset.
    xmlNode *apex;
    // The enveloped signature, left out together with everything under it. It is null when nothing
    // is to be left out.
    xmlNode *omit;
};

// xmlC14NExecute calls this for every node and gets 1 to include it or 0 to leave it out. A
// namespace declaration has no tree position of its own, so the walk starts from the element that
// holds it. Going up the ancestors, meeting omit first excludes the node and meeting apex first
// includes it. Reaching the top without meeting either means the node lies outside the signed
// element. With omit null, only apex decides.
int inSubset(void *data, xmlNode *node, xmlNode *parent)
{
    const auto *subset = static_cast<const Subset *>(data);
    if (node->type == XML_COMMENT_NODE)
        return 0;
    for (xmlNode *n = node->type == XML_NAMESPACE_DECL ? parent : node; n; n = n->parent) {
        if (n == subset->omit)
            return 0;
        if (n == subset->apex)
            return 1;
    }
    return 0;
}

// libxml2 reports the documents it refuses on standard error; the tests expect those refusals.
void quiet(void *, const char *, ...) {}

// Sink for canonical_subtree: appends each piece to the QByteArray and returns 0 to accept it
// (refuseAfter shows that a nonzero return makes it fail).
int collect(void *context, const unsigned char *bytes, size_t length)
{
    static_cast<QByteArray *>(context)->append(reinterpret_cast<const char *>(bytes), qsizetype(length));
    return 0;
}

// libxml2's canonical form of the subset; a null array when libxml2 fails.
QByteArray libxml2Form(xmlDoc *doc, xmlNode *apex, xmlNode *omit)
{
    // The output buffer writes into buffer. Closing it flushes what is pending, while buffer
    // itself is still freed here, after its content has been copied.
    xmlBuffer *buffer = xmlBufferCreate();
    xmlOutputBuffer *out = xmlOutputBufferCreateBuffer(buffer, nullptr);
    Subset subset {apex, omit};
    // Exclusive canonicalisation 1.0 with no inclusive prefixes; the trailing 0 leaves comments
    // out.
    const int result = xmlC14NExecute(doc, inSubset, &subset, XML_C14N_EXCLUSIVE_1_0, nullptr, 0, out);
    xmlOutputBufferClose(out);
    // A null QByteArray marks failure, so an empty but successful form remains distinguishable.
    QByteArray text = result < 0 ? QByteArray()
                                 : QByteArray(reinterpret_cast<const char *>(xmlBufferContent(buffer)),
                                              xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

// Ours, under the same rule: a null array when it refuses the document.
QByteArray ourForm(xmlDoc *doc, xmlNode *apex, xmlNode *omit)
{
    // Starts empty but not null, so a successful empty output is never taken for a refusal.
    QByteArray text("");
    // canonical_subtree runs only when canonical_rest_acceptable does not return a negative value;
    // either check failing gives the null result.
    if (canonical_rest_acceptable(doc, apex) < 0 || canonical_subtree(apex, omit, collect, &text) < 0)
        return QByteArray();
    return text;
}

// The text as libxml2 writes the tree it reads from it.
QByteArray rewritten(const QByteArray &xml)
{
    // Parse and dump in UTF-8 give the tree as libxml2 writes it again. This lets the signer's
    // output, which may keep the input text, be compared with xmlsec's rewritten output.
    const Doc doc = parse(xml);
    xmlChar *bytes = nullptr;
    int length = 0;
    xmlDocDumpMemoryEnc(doc.get(), &bytes, &length, "UTF-8");
    QByteArray text(reinterpret_cast<const char *>(bytes), length);
    xmlFree(bytes);
    return text;
}

// Stands in for "SIG" in the cases. Its default namespace is xmldsig, and expectSameForm finds it
// by its local name Signature.
const char *const signatureElement = "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                                     "<Reference URI=\"#s\"/></SignedInfo></Signature>";

struct Case {
    const char *name;
    QString xml; // the signed element carries ID="s"; "SIG" becomes a signature element
    // True when libxml2 itself fails to canonicalise the document; the reference signer must then
    // refuse it too.
    bool refused = false;
};

// Each case runs through every CanonicalForm and ReferenceSigner shape test below, in UTF-8 and in
// windows-1251.
const Case cases[] = {
    {"prefixes declared outside, used inside, unused ones dropped",
     "<r xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" xmlns:unused=\"urn:u\"><p:a ID=\"s\" q:x=\"1\"><p:b/><q:c/>SIG</p:a></r>"},
    {"default namespace redeclared, undeclared and declared again",
     "<r xmlns=\"urn:r\"><a ID=\"s\"><b xmlns=\"urn:r\"/><c xmlns=\"urn:other\"><d xmlns=\"urn:r\"/></c>"
     "<e xmlns=\"\"><f/><g xmlns=\"urn:r\"/></e>SIG</a></r>"},
    {"signed element without namespace inside a default one",
     "<r xmlns=\"urn:r\"><a xmlns=\"\" ID=\"s\"><b/>SIG</a></r>"},
    {"signed element without any namespace", "<r><a ID=\"s\"><b xmlns=\"urn:b\"><c xmlns=\"\"/></b>SIG</a></r>"},
    {"attributes sorted by namespace URI then name, prefix reused below",
     "<r xmlns:z=\"urn:a\" xmlns:a=\"urn:z\"><e ID=\"s\" b=\"2\" a=\"1\" z:y=\"3\" a:x=\"4\">"
     "<f z:k=\"5\"/><g a:k=\"6\" xmlns:w=\"urn:a\" w:m=\"7\"/>SIG</e></r>"},
    {"attribute values needing escapes",
     "<r><a ID=\"s\" v=\"&amp;&lt;&gt;&quot;'&#9;&#10;&#13;end\" w='say \"hi\"' n=\"line\nbreak\">SIG</a></r>"},
    {"text needing escapes, CDATA, character references",
     "<r><a ID=\"s\">&amp; &lt; &gt; \" ' &#13; &#9; tab<![CDATA[<raw> & ]]>&#x4E2D;SIG</a></r>"},
    {"comments left out, processing instructions kept",
     "<?top x?><!-- before --><r><a ID=\"s\"><!-- gone --><?pi  data with  spaces ?><?empty?><b><!--x-->t</b>SIG</a>"
     "</r><!-- after -->"},
    {"xml: attributes of the element only",
     "<r xml:lang=\"ru\"><a ID=\"s\" xml:space=\"preserve\"><b xml:lang=\"en\"/>SIG</a></r>"},
    {"Cyrillic names and text", "<r xmlns:д=\"urn:tovar\"><д:Товар ID=\"s\" д:Код=\"№ 5\">Счёт-фактура «Ромашка»SIG</д:Товар></r>"},
    {"signature not last, elements around it",
     "<r><a ID=\"s\"><x>1</x>SIG<y>2</y>\n  <z/></a><after/></r>"},
    {"the whole document element signed", "<a ID=\"s\" xmlns=\"urn:a\" xmlns:p=\"urn:p\"><p:b/>SIG</a>"},
    {"more attributes than are sorted on the stack",
     "<r xmlns:p=\"urn:p\"><a ID=\"s\" a20=\"20\" a19=\"19\" a18=\"18\" a17=\"17\" a16=\"16\" a15=\"15\" a14=\"14\" a13=\"13\" a12=\"12\" a11=\"11\" "
     "a10=\"10\" a09=\"9\" a08=\"8\" a07=\"7\" a06=\"6\" a05=\"5\" a04=\"4\" a03=\"3\" a02=\"2\" a01=\"1\" p:b03=\"3\" p:b02=\"2\" p:b01=\"1\">SIG</a></r>"},
    {"empty elements and attributes", "<r><a ID=\"s\" e=\"\"><b></b><c/>SIG</a></r>"},
    {"entity reference in an attribute value",
     "<!DOCTYPE r [<!ENTITY e \"v&#38;#38;w\">]><r><a ID=\"s\" x=\"1&e;2\">SIG</a></r>"},
    {"entity reference in text (refused by both)",
     "<!DOCTYPE r [<!ENTITY e \"value\">]><r><a ID=\"s\">&e;SIG</a></r>", true},
    {"entity reference outside the signed element (refused by both)",
     "<!DOCTYPE r [<!ENTITY e \"value\">]><r><x>&e;</x><a ID=\"s\">SIG</a></r>", true},
    {"relative namespace URI (refused by both)", "<r><a ID=\"s\" xmlns:q=\"relative/path\"><q:b/>SIG</a></r>", true},
    {"relative namespace URI outside the signed element (refused by both)",
     "<r xmlns:q=\"relative\"><a ID=\"s\">SIG</a></r>", true},
    {"absolute URIs with and without a host",
     "<r xmlns:h=\"http://example.org/ns\" xmlns:u=\"urn:x\"><a ID=\"s\" h:a=\"1\" u:b=\"2\" xmlns:m=\"mailto:someone\">"
     "<m:b/>SIG</a></r>"},
    {"namespace URI that is no URI (refused by both)", "<r><a ID=\"s\" xmlns:q=\"a b:%zz\">SIG</a></r>", true},
    {"namespace URI with Cyrillic letters (refused by both)", "<r><a ID=\"s\" xmlns:q=\"urn:товар\">SIG</a></r>", true},
};

// Parsing must succeed even for refused cases, because the refusal is expected at
// canonicalisation. The signature is looked for among the apex's direct children, and the last
// match wins. Four checks follow: libxml2 fails exactly on refused cases, ours fails exactly when
// libxml2 does, the bytes are equal, and the omitted signature never shows up in the output.
void expectSameForm(const QByteArray &xml, const char *name, bool refused = false)
{
    // quiet replaces libxml2's default error printer, so expected refusals print nothing to
    // standard error.
    xmlSetGenericErrorFunc(nullptr, quiet);
    const Doc doc = parse(xml);
    ASSERT_TRUE(doc) << name;
    xmlNode *apex = elementWithId(xmlDocGetRootElement(doc.get()), "s");
    ASSERT_TRUE(apex) << name;
    xmlNode *signature = nullptr;
    for (xmlNode *n = apex->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "Signature"))
            signature = n;
    const QByteArray expected = libxml2Form(doc.get(), apex, signature);
    const QByteArray actual = ourForm(doc.get(), apex, signature);
    EXPECT_EQ(expected.isNull(), refused) << name;
    EXPECT_EQ(actual.isNull(), expected.isNull()) << name;
    // Comparing as std::string makes gtest print both byte sequences when they differ.
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << name;
    if (!expected.isNull()) {
        EXPECT_FALSE(expected.contains("Signature")) << name;
    }
}

TEST(CanonicalForm, EqualsLibxml2sOnTheSignedSubset)
{
    for (const Case &c : cases) {
        QString xml = c.xml;
        xml.replace(QStringLiteral("SIG"), QString::fromLatin1(signatureElement));
        // Every case gets the same UTF-8 declaration before the text.
        expectSameForm("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml.toUtf8(), c.name, c.refused);
    }
}

// The same documents written in windows-1251 (CR LF line ends) parse to the same trees.
TEST(CanonicalForm, EqualsLibxml2sOnWindows1251Documents)
{
    // Every case must be representable in windows-1251 (hasError checks it). The declaration names
    // that encoding, so libxml2 decodes the bytes back to the same characters as in the UTF-8
    // test.
    QStringEncoder encoder("windows-1251");
    ASSERT_TRUE(encoder.isValid());
    for (const Case &c : cases) {
        QString xml = c.xml;
        xml.replace(QStringLiteral("SIG"), QString::fromLatin1(signatureElement));
        // Line ends become CR LF; the parser reads them as LF, so the trees stay the same.
        xml.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        const QByteArray bytes =
            encoder.encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n") + xml);
        ASSERT_FALSE(encoder.hasError()) << c.name;
        expectSameForm(bytes, c.name, c.refused);
    }
}

// Without a subset, the whole document: the form xmlC14NDocSaveTo writes.
TEST(CanonicalForm, WholeDocumentEqualsXmlC14NDocSaveTo)
{
    for (const Case &c : cases) {
        QString xml = c.xml;
        xml.replace(QStringLiteral("SIG"), QString::fromLatin1(signatureElement));
        const Doc doc = parse(xml.toUtf8());
        ASSERT_TRUE(doc) << c.name;
        xmlChar *saved = nullptr;
        // A null node set makes libxml2 canonicalise the whole document.
        const int length = xmlC14NDocDumpMemory(doc.get(), nullptr, XML_C14N_EXCLUSIVE_1_0, nullptr, 0, &saved);
        const QByteArray expected = length < 0 ? QByteArray() : QByteArray(reinterpret_cast<char *>(saved), length);
        xmlFree(saved);
        xmlNode *root = xmlDocGetRootElement(doc.get());
        QByteArray actual = ourForm(doc.get(), root, nullptr);
        // Outside the document element libxml2 writes the processing instructions and comments
        // of the document itself; the signer never canonicalises more than an element.
        if (!expected.isNull() && root->prev == nullptr && root->next == nullptr) {
            EXPECT_EQ(actual.toStdString(), expected.toStdString()) << c.name;
        }
        EXPECT_EQ(actual.isNull(), expected.isNull()) << c.name;
    }
}

// Output longer than one chunk, and a single text longer than a chunk, arrive whole and in order.
TEST(CanonicalForm, LongOutputCrossesChunksIntact)
{
    // 5000 items plus a single text of 200000 and 70000 characters around an escaped ampersand.
    // This makes both the whole output and one text node longer than a chunk.
    QByteArray xml = "<r xmlns:p=\"urn:p\"><p:a ID=\"s\">";
    for (int i = 0; i < 5000; ++i)
        xml += "<p:item n=\"" + QByteArray::number(i) + "\" t=\"a&amp;b\">text &lt; " + QByteArray::number(i)
               + "</p:item>";
    xml += "<long>" + QByteArray(200000, 'x') + "&amp;" + QByteArray(70000, 'y') + "</long>";
    xml += QByteArray(signatureElement) + "</p:a></r>";
    expectSameForm(xml, "long");
}

// Accepts *left calls, then refuses. With left = 1 the first call sees 1 > 0, returns 0 and leaves
// 0; the second sees 0, returns 1 and leaves -1.
int refuseAfter(void *context, const unsigned char *, size_t)
{
    int *left = static_cast<int *>(context);
    return (*left)-- > 0 ? 0 : 1;
}

TEST(CanonicalForm, ASinkThatRefusesFailsTheCanonicalisation)
{
    // The long text leads to more than one sink call, so the refusal on the second call is
    // reached.
    QByteArray xml = "<r><a ID=\"s\">" + QByteArray(300000, 'x') + "</a></r>";
    const Doc doc = parse(xml);
    xmlNode *apex = elementWithId(xmlDocGetRootElement(doc.get()), "s");
    int left = 1;
    // A refusing sink makes canonical_subtree return -1. The same subtree then succeeds with
    // collect and yields the element whole, ID attribute included.
    EXPECT_EQ(canonical_subtree(apex, nullptr, refuseAfter, &left), -1);
    QByteArray whole;
    EXPECT_EQ(canonical_subtree(apex, nullptr, collect, &whole), 0);
    EXPECT_EQ(whole, "<a ID=\"s\">" + QByteArray(300000, 'x') + "</a>");
}

// Every shape above, signed by the reference library: xmlsec verifies the signature in process
// and as xmlsec1, and xmlsec's own signing of the same template writes the same bytes up to the
// signature value. What libxml2 cannot canonicalise is a signing failure, as it was with xmlsec.
TEST(ReferenceSigner, SignsEveryShapeAsXmlsecDoes)
{
    TokensFolder tokens;
    const QString serial = QStringLiteral("00000000000000AB");
    const QString folder = tokens.addToken(serial);
    // The test stops unless the built libcryptoxml.so loads and has its signXml entry point.
    SigningLibrary library(buildBinDir() + "/libcryptoxml.so");
    ASSERT_TRUE(library.hasSignXml()) << library.errorString().toStdString();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString xml = c.xml;
        // SIG is removed here, because the signer inserts the signature itself.
        xml.remove(QStringLiteral("SIG"));
        const QByteArray input = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml.toUtf8();
        QByteArray output;
        // The fourth argument is the input length plus 20000.
        const int code = library.signXml(input, QStringLiteral("s"), serial, int(input.size()) + 20000, &output);
        if (c.refused) {
            // Code 10 is what the signer returns for the shapes libxml2 cannot canonicalise.
            EXPECT_EQ(code, 10);
            continue;
        }
        ASSERT_EQ(code, 0);
        EXPECT_TRUE(signatureVerifies(output, QStringLiteral("s"), folder + "/cert.pem"));
        const Doc doc = parse(input);
        const xmlNode *signedElement = elementWithId(xmlDocGetRootElement(doc.get()), "s");
        ASSERT_TRUE(signedElement);
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(signedElement->name));
        // The name passed to xmlsec1 is the namespace URI, a colon and the local name, e.g.
        // "urn:p:a"; a signed element without a namespace gives just its name.
        const QString idElement = signedElement->ns
                                      ? QString::fromUtf8(reinterpret_cast<const char *>(signedElement->ns->href)) + u':' + name
                                      : name;
        EXPECT_TRUE(xmlsec1Verifies(output, folder + "/cert.pem", idElement));
        const QByteArray byXmlsec = signedAgainByXmlsec(output, folder);
        ASSERT_FALSE(byXmlsec.isEmpty());
        // The signer's output goes through rewritten() because the signer may keep the input text
        // while xmlsec writes the tree again. Signature values are removed because they differ at
        // every signing.
        EXPECT_EQ(withoutSignatureValue(rewritten(output)).toStdString(), withoutSignatureValue(byXmlsec).toStdString());
        EXPECT_NE(rewritten(output), byXmlsec); // ECDSA: a new signature value at every signing
    }
}

// Where only end tags follow the signed element and the text declares UTF-8 as libxml2 writes it,
// the signed document is the text as given with the signature before that end tag ("SIG");
// otherwise it is the tree written again, as xmlsec writes it.
TEST(ReferenceSigner, KeepsTheTextItWasGivenWhereOnlyEndTagsFollowTheSignedElement)
{
    // A kept result is the input byte for byte, with the signature starting at the offset where
    // "SIG" stood. Any other result must equal xmlsec's re-signing except for the signature value.
    const QByteArray declaration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    const struct {
        const char *name;
        QByteArray xml;
        bool kept;
    } cases[] = {
        {"quotes, line ends and blanks in end tags as written",
         declaration + "<r a='1'>\r\n<p:x xmlns:p=\"urn:p\"><p:a ID=\"s\"><b></b> &#x41; SIG</p:a  ></p:x\n></r>\n\n", true},
        {"the whole document element signed", declaration + "<a ID=\"s\"><b/>SIG</a>", true},
        {"an element of the same name inside", declaration + "<r><a ID=\"s\"><a>in</a>SIG</a></r>", true},
        {"an element after the signed one", declaration + "<r><a ID=\"s\"><b/></a><c/></r>", false},
        {"an element of the same name after the signed one", declaration + "<r><a ID=\"s\"><b/></a><a>x</a></r>", false},
        {"blank text after the signed one", declaration + "<r><a ID=\"s\"><b/></a>\n</r>", false},
        {"a comment after the document element", declaration + "<r><a ID=\"s\"><b/></a></r><!-- c -->", false},
        {"an empty signed element", declaration + "<r><a ID=\"s\"/></r>", false},
        {"no declaration", "<r><a ID=\"s\"><b/></a></r>", false},
        {"a declaration written otherwise", "<?xml version='1.0' encoding='UTF-8'?>\n<r><a ID=\"s\"><b/></a></r>", false},
    };
    TokensFolder tokens;
    const QString serial = QStringLiteral("00000000000000AB");
    const QString folder = tokens.addToken(serial);
    SigningLibrary library(buildBinDir() + "/libcryptoxml.so");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // replace works on the copy, leaving c.xml with "SIG" so its offset can be compared below.
        const QByteArray input = QByteArray(c.xml).replace("SIG", "");
        QByteArray output;
        ASSERT_EQ(library.signXml(input, QStringLiteral("s"), serial, int(input.size()) + 20000, &output), 0);
        EXPECT_TRUE(signatureVerifies(output, QStringLiteral("s"), folder + "/cert.pem"));
        // Only the first case signs a namespaced element, p:a in urn:p.
        const QString idElement = c.xml.contains("<p:a") ? QStringLiteral("urn:p:a") : QStringLiteral("a");
        EXPECT_TRUE(xmlsec1Verifies(output, folder + "/cert.pem", idElement));
        if (c.kept) {
            const qsizetype from = output.indexOf("<Signature");
            // sizeof a string literal counts its terminating NUL, hence the -1; to is the offset
            // just past the end tag.
            const qsizetype to = output.indexOf("</Signature>") + qsizetype(sizeof "</Signature>" - 1);
            // Text before "SIG" is the same in c.xml and input, so SIG's offset in c.xml is where
            // the signature must start in the output.
            EXPECT_EQ(from, c.xml.indexOf("SIG"));
            EXPECT_EQ(QByteArray(output).remove(from, to - from).toStdString(), input.toStdString());
        } else {
            // The tree is written again here, so the output must match xmlsec's re-signing of it
            // up to the signature value.
            EXPECT_EQ(withoutSignatureValue(output).toStdString(),
                      withoutSignatureValue(signedAgainByXmlsec(output, folder)).toStdString());
        }
    }
}

} // namespace
