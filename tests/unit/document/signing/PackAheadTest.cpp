// Packing begun while the signer works: the head deflated ahead is used only when the signed
// text begins with it, and the archive is the stored form of the signed text either way.
#include "SigningSupport.h"

#include "document/PackAhead.h"
#include "document/SigningOutput.h"
#include "document/ZipArchive.h"

#include <gtest/gtest.h>

namespace {

// An envelope large enough to be packed ahead, its lines ended by LF and CR LF by turns.
QByteArray largeEnvelope()
{
    QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DT><Declarant ID=\"d1\"><Doc>");
    for (int i = 0; xml.size() < 9 * 1024 * 1024; ++i)
        xml += "<Item n=\"" + QByteArray::number(i) + "\">Счёт-фактура № " + QByteArray::number(i % 977)
               + (i % 2 ? "</Item>\n" : "</Item>\r\n");
    return xml + "</Doc></Declarant></DT>\n";
}

const QByteArray signature("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignatureValue>AAAA"
                           "</SignatureValue></Signature>");

TEST(PackAhead, TheHeadIsTheStoredFormUpToTheLastTagBeforeTheRoomLeft)
{
    const struct {
        const char *name;
        QByteArray envelope;
        qsizetype room;
        QByteArray head; // the envelope's text the head holds
    } cases[] = {
        {"cut after the last tag before the room", "<a>\n<b>x</b>\r\n<c>tail</c>", 12, "<a>\n<b>x</b>"},
        {"a tag ending right at the room", "<a><b/></a>", 4, "<a><b/>"},
        {"no tag before the room", "text <a>", 4, ""},
        {"envelope no longer than the room", "<a></a>", 7, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PackAhead::Head head = PackAhead::packHead(c.envelope, c.room);
        if (c.head.isEmpty()) {
            EXPECT_TRUE(head.stored.isEmpty());
            continue;
        }
        SigningOutput::StoredFormWriter writer;
        writer.write(c.head.constData(), c.head.size());
        EXPECT_EQ(head.stored, writer.takeOpen());
        EXPECT_TRUE(SigningOutput::storedForm(c.envelope).startsWith(head.stored));
        const QByteArray rest = SigningOutput::storedForm(c.envelope).sliced(head.stored.size());
        const QByteArray whole = head.stored + rest;
        const Deflate::Stream stream = Deflate::continued(head.deflated, whole, head.stored.size(), zipDeflateLevel);
        EXPECT_EQ(readArchive(zipSingle(QStringLiteral("e.xml"), whole.size(), stream)).bytes, whole);
    }
}

// The signer's text is the envelope with a signature before the signed element's end tag, or
// something else (rewritten from the start, cut short): the archive is its stored form, and its
// stream begins with the head's only where the text begins with the head.
TEST(PackAhead, TheHeadIsUsedOnlyWhereTheSignedTextBeginsWithIt)
{
    const QByteArray envelope = largeEnvelope();
    const qsizetype end = envelope.lastIndexOf("</Declarant>");
    QByteArray rewritten = envelope;
    rewritten.replace("<Doc>", "<Doc >");
    const struct {
        const char *name;
        QByteArray signedText;
        bool headUsed;
    } cases[] = {
        {"signature added near the end", QByteArray(envelope).insert(end, signature), true},
        {"rewritten from the start", QByteArray(rewritten).insert(end + 1, signature), false},
        {"cut short", envelope.first(envelope.size() / 2), false},
    };
    const PackAhead::Head head = PackAhead::packHead(envelope, PackAhead::signatureRoom);
    ASSERT_FALSE(head.deflated.bytes.isEmpty());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PackAhead ahead(envelope);
        const QByteArray stored = SigningOutput::storedForm(c.signedText);
        const Entry entry = readArchive(ahead.zip(QStringLiteral("dir/doc.xml"), stored));
        EXPECT_EQ(entry.count, 1);
        EXPECT_EQ(entry.name, QStringLiteral("doc.xml"));
        EXPECT_TRUE(entry.bytes == stored);
        EXPECT_EQ(entry.compressed.startsWith(head.deflated.bytes), c.headUsed);
    }
}

} // namespace
