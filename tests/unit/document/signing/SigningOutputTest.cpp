#include "document/SigningOutput.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(SigningOutputTest, StoredFormHasBomAndCrLfAfterEveryLine)
{
    struct Case {
        QString text;
        QByteArray stored;
    } cases[] = {
        {"<a>\n<b/>\n</a>", "\xEF\xBB\xBF<a>\r\n<b/>\r\n</a>\r\n"},
        {"<a>\r\n<b/>\r\n</a>\r\n", "\xEF\xBB\xBF<a>\r\n<b/>\r\n</a>\r\n"},
        {"x\ry\n\nz", "\xEF\xBB\xBFx\r\ny\r\n\r\nz\r\n"},
        {"Ж", "\xEF\xBB\xBF\xD0\x96\r\n"},
        {"", "\xEF\xBB\xBF"},
        {"\n", "\xEF\xBB\xBF\r\n"},
        {"a\r", "\xEF\xBB\xBF"
                "a\r\n"},
        {"\r\r\n\n\r", "\xEF\xBB\xBF\r\n\r\n\r\n\r\n"},
        // Line ends found past long stretches, beside tabs and other control characters.
        {"0123456\r\n89abcdefghijklmno\tpq\x0b\x0crstuvwxyz0123\n0123456789abcdefg",
         "\xEF\xBB\xBF"
         "0123456\r\n89abcdefghijklmno\tpq\x0b\x0crstuvwxyz0123\r\n0123456789abcdefg\r\n"},
        {"01234567\r89abcdef\nЖЖЖЖ\t\t\t\t\r\n", "\xEF\xBB\xBF"
                                                 "01234567\r\n89abcdef\r\nЖЖЖЖ\t\t\t\t\r\n"},
    };
    for (const Case &c : cases) {
        const QByteArray utf8 = c.text.toUtf8();
        EXPECT_EQ(SigningOutput::storedForm(utf8), c.stored) << c.text.toStdString();
        // The same written a byte at a time: a CR LF cut between two pieces is one line end.
        SigningOutput::StoredFormWriter writer;
        for (const char byte : utf8)
            writer.write(&byte, 1);
        EXPECT_EQ(writer.finish(), c.stored) << c.text.toStdString();
    }
}

// A signed answer is taken for an XML document by its frame: what may stand before and after
// the root, the root's start tag and its end tag at the end.
TEST(SigningOutputTest, XmlDocumentFrame)
{
    const struct Case {
        QByteArray bytes;
        bool document;
    } cases[] = {
        {"<a/>", true},
        {"<a></a>", true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- c --><DT><Declarant ID=\"x\"><b/></Declarant></DT>\r\n", true},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e \"<x>\">]>\n<a>&e;</a >\n<!-- end --><?pi?>\n", true},
        {"<ns:a xmlns:ns=\"urn:x\"><ns:b/></ns:a>", true},
        {"", false},
        {"   \r\n", false},
        {"\xEF\xBB\xBF", false},
        {"not xml", false},
        {"<?xml version=\"1.0\"?>", false},
        {"<!-- only a comment -->", false},
        {"<a>", false},
        {"<a><b/>", false},
        {"<DT><Declarant ID=\"x\"><b>cut", false},
        {"<a></b>", false},
        {"<ab></b>", false},
        {"<a/><b/>", false},
        {"<a></a>trailing", false},
        {"<?xml version=\"1.0\"?><a></a><!-- not closed", false},
        {"<!DOCTYPE a [<!ENTITY e \"x\"> <a/>", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SigningOutput::isXmlDocumentFrame(c.bytes), c.document) << c.bytes.toStdString();
}

} // namespace
