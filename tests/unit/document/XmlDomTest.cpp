/*
 * Tests the XML layer, XmlDocument and XmlNode over libxml2, through its public calls. The parsing
 * tests cover declared encodings, checking windows-1251 byte by byte against the system iconv.
 * They also cover dropping blank text, parsing from a reader in pieces, error messages with
 * positions, oversized and deeply nested input, and external files being left unread. The building
 * tests create elements, import copies between documents, insert and remove nodes and serialise,
 * then parse the output again to check namespaces, order and text.
 */
#include "DocumentTestSupport.h"
#include "document/NodePath.h"
#include "document/DocumentError.h"

#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <iconv.h>
#include <libxml/tree.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Cyrillic text, so a wrong encoding shows up as different characters.
const QString greeting = QStringLiteral("Привет, таможня");

// The declaration and body are encoded together; the BOM bytes are added afterwards as they are,
// so they are never re-encoded.
QByteArray encoded(const char *encoding, const QByteArray &bom, const char *declaration)
{
    QStringEncoder encoder(encoding);
    const QString text = QString::fromUtf8(declaration) + QStringLiteral("<r><t>") + greeting + QStringLiteral("</t></r>");
    return bom + QByteArray(encoder.encode(text));
}

TEST(XmlParse, ReadsTheDeclaredEncoding)
{
    const QList<std::pair<const char *, QByteArray>> inputs = {
        {"windows-1251", encoded("windows-1251", {}, R"(<?xml version="1.0" encoding="windows-1251"?>)")},
        {"utf-8 with BOM", encoded("UTF-8", "\xEF\xBB\xBF", R"(<?xml version="1.0" encoding="UTF-8"?>)")},
        {"utf-8 undeclared", encoded("UTF-8", {}, "")},
        {"utf-16 with BOM", encoded("UTF-16LE", "\xFF\xFE", R"(<?xml version="1.0" encoding="UTF-16"?>)")},
    };
    // Whatever the encoding, the text of t must come back as the same QString.
    for (const auto &[name, bytes] : inputs)
        EXPECT_EQ(getDocText(parseXml(bytes), QStringLiteral("t"), QString()), greeting) << name;
}

// The system converter, as the parser used it for every encoding before windows-1251 got a table.
QByteArray systemConverted(const char *from, const char *to, const QByteArray &bytes)
{
    // iconv_open takes the target encoding first; on failure it returns -1 cast to iconv_t.
    const iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return {};
    // A windows-1251 byte becomes at most three UTF-8 bytes, so four times the input plus a margin
    // is enough for one iconv call.
    QByteArray out(bytes.size() * 4 + 16, '\0');
    // iconv's signature takes a non-const pointer even though it only reads the input.
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    // A single call with no retry: any failure, including a full output buffer, gives an empty
    // result, which the caller checks.
    const bool converted = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1);
    iconv_close(cd);
    // The bytes written are the buffer size minus what iconv left unused.
    return converted ? out.left(out.size() - qsizetype(outLeft)) : QByteArray();
}

// Every byte of windows-1251 that has a character reads as the system converter reads it, under
// each name the declaration may give, wherever the converter's pieces are cut (a text of some
// 70 KB, each byte at every offset, the three-byte characters among them); a byte without a
// character (0x98) is still refused.
TEST(XmlParse, Windows1251ReadsEveryByteAsTheSystemConverter)
{
    // Angle bracket and ampersand would be read as markup, and 0x98 has no character.
    QByteArray bytes;
    for (int b = 0x20; b <= 0xFF; ++b)
        if (b != '<' && b != '&' && b != 0x98)
            bytes += char(b);
    QByteArray text;
    // Each round rotates the byte list by shift and pads 0 to 10 x's. For shift 5 that is bytes 5
    // onward, then bytes 0 to 4, then five x's. The rotation moves every byte across piece
    // boundaries inside the parser.
    for (int shift = 0; shift < 300; ++shift)
        text += bytes.mid(shift % bytes.size()) + bytes.left(shift % bytes.size()) + QByteArray(shift % 11, 'x');
    const QByteArray expected = systemConverted("WINDOWS-1251", "UTF-8", text);
    ASSERT_FALSE(expected.isEmpty());
    // Both spellings of the name, each in two letter cases, must all map to the same converter.
    for (const char *name : {"windows-1251", "WINDOWS-1251", "cp1251", "Cp1251"}) {
        SCOPED_TRACE(name);
        const QByteArray xml = QByteArray("<?xml version=\"1.0\" encoding=\"") + name + "\"?>\n<r><t>" + text + "</t></r>";
        const XmlDocument doc = parseXml(xml);
        // The text follows the declaration's newline, outside the root, so t is the root's only
        // child.
        const XmlNode t = doc.documentElement().firstChild();
        ASSERT_TRUE(t);
        EXPECT_EQ(t.text().toUtf8(), expected);
    }
    try {
        parseXml("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<r>\r\n<a>\xcf\xf0\xe8</a>\r\n<b>x\x98y</b></r>");
        FAIL() << "no error";
    } catch (const DocumentError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("строке 4"))) << error.what();
    }
}

// Written in windows-1251 (libxml2 looks the converter up by name for writing too), every
// character it has becomes its byte and any other a character reference.
TEST(XmlParse, Windows1251WritesEveryCharacterItHas)
{
    const QString text = QStringLiteral("Привет, «таможня» № 5 — 10 € ёЁ ЎЂ ");
    const XmlDocument doc = parseXml("<r>" + text.toUtf8() + "日</r>");
    xmlChar *memory = nullptr;
    int size = 0;
    // libxml2 allocates the output, which must be released with xmlFree.
    xmlDocDumpMemoryEnc(doc.raw(), &memory, &size, "windows-1251");
    const QByteArray written(reinterpret_cast<const char *>(memory), size);
    xmlFree(memory);
    // Characters windows-1251 has become the bytes iconv gives; the one outside it becomes a
    // decimal character reference.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<r>"
                                + systemConverted("UTF-8", "WINDOWS-1251", text.toUtf8()) + "&#26085;</r>\n";
    EXPECT_EQ(written, expected);
}

TEST(XmlParse, WhitespaceBetweenElementsIsNotANode)
{
    // Blank text between elements is not counted, so the root has three children.
    const XmlDocument doc = parseXml("<r>\n  <a> x </a>\n  <b>  \n </b>\n  <c xml:space=\"preserve\">  </c>\n</r>");
    const XmlNode root = doc.documentElement();
    EXPECT_EQ(root.childCount(), 3);
    EXPECT_EQ(getDocText(doc, QStringLiteral("a"), QStringLiteral("default")), QStringLiteral(" x "));
    // The blank content of b is dropped, leaving an empty element, which gives empty text rather
    // than the default.
    EXPECT_EQ(getDocText(doc, QStringLiteral("b"), QStringLiteral("default")), QString());
    EXPECT_EQ(getDocText(doc, QStringLiteral("c"), QStringLiteral("default")), QStringLiteral("  "));
}

// Blank text goes while the tree is built: wherever it ends (the next element, a comment, a
// processing instruction, a CDATA section, an entity reference, the end of its element), unless
// xml:space="preserve" holds there; the content of a declared entity keeps its own.
TEST(XmlParse, BlankTextIsDroppedWhereverItEnds)
{
    const struct Case {
        const char *what;
        QByteArray xml;
        QByteArray root;
    } cases[] = {
        {"before and after every kind of node",
         "<r>\n <a> x </a>\n <!--c-->\t<?p d?>\r\n <![CDATA[  ]]> <b>\n</b>\n</r>",
         "<r><a> x </a><!--c--><?p d?><![CDATA[  ]]><b/></r>"},
        {"preserve and default nested",
         R"(<r xml:space="preserve"> <a xml:space="default"> <b> </b> </a> <c> </c></r>)",
         R"(<r xml:space="preserve"> <a xml:space="default"><b/></a> <c> </c></r>)"},
        {"text with blanks at its edges stays whole", "<r>\n  x\n  <a/>\n  y  </r>", "<r>\n  x\n  <a/>\n  y  </r>"},
        {"character references", "<r>&#32;<a>&#10;x</a>&#9;</r>", "<r><a>\nx</a></r>"},
        {"entity references", "<!DOCTYPE r [<!ENTITY sp \"  \">]><r> &sp; <a>&sp;</a></r>", "<r>&sp;<a>&sp;</a></r>"},
        {"blank pieces after text stay with it", "<r><a>x&#32;&#9;</a> y&#10;<b/></r>", "<r><a>x \t</a> y\n<b/></r>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const XmlDocument doc = parseXml(c.xml);
        // Serialising the root gives no XML declaration, so it compares directly with the expected
        // markup.
        EXPECT_EQ(doc.documentElement().toUtf8(), c.root);
    }
    // Index 4 is the entity references case; reordering the table would point this check at
    // another case.
    const XmlDocument entity = parseXml(cases[4].xml);
    // The blank reference between elements is dropped, but the entity's own two spaces stay as the
    // text of a.
    EXPECT_EQ(findNodeByPath(entity.documentElement(), QStringLiteral("a")).text(), QStringLiteral("  "));
}

// A blank run of any length goes; one other character anywhere in it keeps the text, including
// characters whose bytes equal a blank in their low six or seven bits (the NBSP's A0, the 89/8A/8D
// of Љ Њ Ѝ, and U+0809 and U+0820, whose bytes E0, A0 and 89 all do).
TEST(XmlParse, BlankRunsOfAnyLengthAreDroppedAndOthersKept)
{
    const QByteArray blanks = " \t\n  \n\t \n    \t\t\n \n  \t \n";
    // Every prefix of the blank string is tried, from one character up to the whole string.
    for (qsizetype length = 1; length <= blanks.size(); ++length) {
        const QByteArray run = blanks.left(length);
        EXPECT_EQ(parseXml("<r><a/>" + run + "<b/></r>").documentElement().toUtf8(), "<r><a/><b/></r>") << length;
        for (const QByteArray other : {"x", "!", "\x7F", "\xC2\xA0", "\xD0\x89", "\xD0\x8A", "\xD0\x8D", "\xE0\xA0\x89", "\xE0\xA0\xA0"})
            for (qsizetype at = 0; at < length; ++at) {
                QByteArray text = run;
                // One byte is replaced by a whole character, which may be two or three bytes long,
                // so the text gets longer.
                text.replace(at, 1, other);
                const QByteArray root = "<r><a/>" + text + "<b/></r>";
                // Once a single non-blank character is present, the whole text must survive
                // unchanged.
                EXPECT_EQ(parseXml(root).documentElement().toUtf8(), root) << length << ' ' << at << ' ' << other.toHex().constData();
            }
    }
}

// Parsing from a reader gives the tree of the whole text, however small the pieces (characters
// cut between them, any encoding), and a reader's error is what the parse ends with.
TEST(XmlParse, ReaderGivesTheSameTreeInAnyPieces)
{
    // The three texts use a declared single-byte encoding, UTF-16 with a BOM, and UTF-8 with an
    // attribute and preserved space.
    const QByteArray texts[] = {
        encoded("windows-1251", {}, R"(<?xml version="1.0" encoding="windows-1251"?>)"),
        encoded("UTF-16LE", "\xFF\xFE", R"(<?xml version="1.0" encoding="UTF-16"?>)"),
        "<r>\n  <a k=\"Ж\">Привет</a>\n  <b xml:space=\"preserve\"> </b>\n</r>",
    };
    for (const QByteArray &text : texts) {
        // The tree from parsing in one go is the reference for every piece size.
        const QByteArray whole = parseXml(text).toUtf8();
        // A piece of 1 or 3 bytes cuts two-byte characters apart; 4000 exceeds these texts, so
        // each arrives in one read.
        for (const qint64 piece : {1, 3, 4000}) {
            qsizetype offset = 0;
            // The reader copies at most the requested length, the piece size and what is left;
            // once the text is used up it returns 0, where the parse must end.
            const XmlDocument doc = XmlDocument::parse([&](char *buffer, qint64 length) {
                const qsizetype count = std::min({qsizetype(length), qsizetype(piece), text.size() - offset});
                std::memcpy(buffer, text.constData() + offset, size_t(count));
                offset += count;
                return qint64(count);
            });
            EXPECT_EQ(doc.toUtf8(), whole) << piece;
        }
    }
    try {
        // A DocumentError thrown by the reader reaches the caller with its message unchanged.
        XmlDocument::parse([](char *, qint64) -> qint64 { throw DocumentError(QStringLiteral("Ошибка чтения: диск")); });
        FAIL() << "no error";
    } catch (const DocumentError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Ошибка чтения: диск"));
    }
}

TEST(XmlParse, MalformedXmlNamesLineAndColumn)
{
    try {
        parseXml("<r>\n  <a>\n</r>");
        FAIL() << "no error";
    } catch (const DocumentError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("строке 3"))) << error.what();
        EXPECT_TRUE(error.message().contains(QStringLiteral("позиция"))) << error.what();
    }
    // Empty input, plain text and a second root element are all rejected.
    EXPECT_THROW(parseXml(""), DocumentError);
    EXPECT_THROW(parseXml("not xml"), DocumentError);
    EXPECT_THROW(parseXml("<r></r><second/>"), DocumentError);
}

TEST(XmlParse, HostileInputEndsInAParserError)
{
    // Ten levels, each referring ten times to the level below, would expand to 10^10 copies of the
    // innermost text; the parse must refuse this instead.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 10; ++i)
        laughs += QStringLiteral("<!ENTITY l%1 \"%2\">")
                      .arg(i)
                      .arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10))
                      .toUtf8();
    laughs += "]><r>&l10;</r>";
    EXPECT_THROW(parseXml(laughs), DocumentError);

    // A nesting depth of 100000 elements must also end in a DocumentError rather than a completed
    // tree.
    const int depth = 100000;
    const QByteArray deep = QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    EXPECT_THROW(parseXml(deep), DocumentError);
}

TEST(XmlParse, NeverReadsExternalFiles)
{
    QTemporaryDir dir;
    QFile secret(dir.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("top secret");
    secret.close();
    QFile dtd(dir.filePath(QStringLiteral("r.dtd")));
    ASSERT_TRUE(dtd.open(QIODevice::WriteOnly));
    dtd.write("<!ATTLIST r injected CDATA \"yes\">");
    dtd.close();

    // The entity points at the file through a file URL; the test passes if the text is not read,
    // whether the parse fails or succeeds.
    const QByteArray entity = "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret.fileName().toUtf8() + "\">]><r><t>&x;</t></r>";
    try {
        const XmlDocument doc = parseXml(entity);
        EXPECT_FALSE(doc.documentElement().text().contains(QStringLiteral("secret")));
        EXPECT_FALSE(doc.toUtf8().contains("top secret"));
    } catch (const DocumentError &) {
        // refusing the document is as good as not reading the file
    }

    // The external DTD would give r a default attribute; the attribute must be absent because the
    // DTD file is not loaded.
    const QByteArray external = "<!DOCTYPE r SYSTEM \"file://" + dtd.fileName().toUtf8() + "\"><r/>";
    const XmlDocument doc = parseXml(external);
    EXPECT_FALSE(doc.documentElement().hasAttribute(QStringLiteral("injected")));
}

TEST(XmlBuild, EnvelopeAroundACopyKeepsEveryNamespace)
{
    const XmlDocument source = parseXml(R"(<ESADout_CU xmlns="urn:esad" xmlns:cat_ru="urn:cat"><cat_ru:DocumentID>42</cat_ru:DocumentID><Inner><cat_ru:Code>06611</cat_ru:Code></Inner></ESADout_CU>)");
    XmlDocument envelope;
    // An empty namespace URI gives an element in no namespace.
    const XmlNode root = envelope.createElement(QString(), QStringLiteral("DT"));
    envelope.setDocumentElement(root);
    const XmlNode declarant = envelope.createElement(QString(), QStringLiteral("Declarant"));
    root.appendChild(declarant);
    declarant.setAttribute(QStringLiteral("ID"), QStringLiteral("id-1"));
    // The copied root carries its default and cat_ru namespace declarations into the envelope.
    declarant.appendChild(envelope.importNode(source.documentElement()));
    // A subtree copied without its root takes the namespaces it uses along.
    root.appendChild(envelope.importNode(findNodeByPath(source.documentElement(), QStringLiteral("Inner"))));

    const QByteArray bytes = envelope.toUtf8();
    EXPECT_TRUE(bytes.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)")) << bytes.constData();
    const XmlDocument reread = parseXml(bytes);
    const XmlNode copy = findNodeByPath(reread.documentElement(), QStringLiteral("Declarant/-ESADout_CU"));
    ASSERT_FALSE(copy.isNull()) << bytes.constData();
    EXPECT_EQ(copy.namespaceUri(), QStringLiteral("urn:esad"));
    // The cat_ru prefix must still be declared on the copy after reparsing.
    EXPECT_EQ(copy.declaredNamespaceUri(QStringLiteral("cat_ru")), QStringLiteral("urn:cat"));
    EXPECT_EQ(getNodeText(copy, QStringLiteral("cat_ru:DocumentID"), QString()), QStringLiteral("42"));
    EXPECT_EQ(getDocText(reread, QStringLiteral("-Inner/-Code"), QString()), QStringLiteral("06611"));
    EXPECT_EQ(findNodeByPath(reread.documentElement(), QStringLiteral("-Inner/-Code")).namespaceUri(), QStringLiteral("urn:cat"));
    // The root holds the Declarant and the copied Inner, nothing else.
    EXPECT_EQ(reread.documentElement().childCount(), 2);
    EXPECT_EQ(findNodeByPath(reread.documentElement(), QStringLiteral("Declarant")).attribute(QStringLiteral("ID")),
              QStringLiteral("id-1"));
}

TEST(XmlBuild, NewElementsTakeTheNamespaceTheyAreGiven)
{
    XmlDocument doc = parseXml(R"(<r xmlns="urn:a"><first/></r>)");
    const XmlNode root = doc.documentElement();
    // Same shares the root's default namespace, so it is written without a new declaration.
    const XmlNode same = doc.createElement(QStringLiteral("urn:a"), QStringLiteral("Same"));
    root.appendChild(same);
    const XmlNode none = doc.createElement(QString(), QStringLiteral("None"));
    // insertBefore puts None first; insertAfter then places Other after None, giving None, Other,
    // first, Same.
    root.insertBefore(none, root.firstChild());
    const XmlNode other = doc.createElement(QStringLiteral("urn:b"), QStringLiteral("b:Other"));
    root.insertAfter(other, root.firstChild());
    // The written form must escape the angle bracket and ampersand; after reparsing, the text
    // reads back unescaped.
    other.setText(QStringLiteral("x < y & z"));

    const QByteArray bytes = doc.toUtf8();
    EXPECT_TRUE(bytes.contains("<Same/>")) << bytes.constData(); // no repeated declaration
    const XmlDocument reread = parseXml(bytes);
    const NodeList children = reread.documentElement().children();
    ASSERT_EQ(children.size(), 4);
    EXPECT_EQ(children[0].localName(), QStringLiteral("None"));
    // None is in no namespace although the root declares a default, so its written form must keep
    // it out of urn:a.
    EXPECT_EQ(children[0].namespaceUri(), QString());
    EXPECT_EQ(children[1].qualifiedName(), QStringLiteral("b:Other"));
    EXPECT_EQ(children[1].namespaceUri(), QStringLiteral("urn:b"));
    EXPECT_EQ(children[1].text(), QStringLiteral("x < y & z"));
    EXPECT_EQ(children[2].localName(), QStringLiteral("first"));
    EXPECT_EQ(children[3].namespaceUri(), QStringLiteral("urn:a"));
}

TEST(XmlBuild, NodeSerialisesWithoutDeclaration)
{
    const XmlDocument doc = parseXml(R"(<r><a k="v">т</a></r>)");
    // A single node is serialised without a declaration, and the Cyrillic stays as UTF-8 rather
    // than a character reference.
    EXPECT_EQ(findNodeByPath(doc.documentElement(), QStringLiteral("a")).toUtf8(), QByteArray("<a k=\"v\">т</a>"));
    XmlNode a = findNodeByPath(doc.documentElement(), QStringLiteral("a"));
    // Removing detaches the node from the tree and leaves the handle null.
    a.remove();
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(doc.documentElement().childCount(), 0);
}

} // namespace
