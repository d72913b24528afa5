#include "document/Deflate.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

QByteArray inflateRaw(const QByteArray &stream, qsizetype size)
{
    QByteArray out(size + 1, Qt::Uninitialized); // one byte more: a stream that runs on shows
    z_stream z {};
    inflateInit2(&z, -MAX_WBITS);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.constData()));
    z.avail_in = uInt(stream.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    out.truncate(out.size() - qsizetype(z.avail_out));
    inflateEnd(&z);
    return whole ? out : QByteArray("not one whole stream");
}

// Markup that repeats across the places where the content is cut into pieces (a piece refers
// back into the one before it), random bytes that do not compress, sizes around the piece size.
TEST(Deflate, PiecesSideBySideJoinIntoOneStreamOfTheContent)
{
    QByteArray markup;
    for (int i = 0; markup.size() < 9 * 1024 * 1024 + 7; ++i)
        markup += "<Goods><Number>" + QByteArray::number(i % 977) + "</Number><Name>Товар</Name></Goods>\n";
    QByteArray noise(5 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(17).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);

    for (const QByteArray &content : {QByteArray(), QByteArray("<r/>"), markup, markup.left(4 * 1024 * 1024), noise + markup}) {
        for (int threads : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << content.size() << " bytes, " << threads << " threads");
            const Deflate::Stream stream = Deflate::raw(content, 6, threads);
            EXPECT_EQ(stream.crc, crc32_z(0, reinterpret_cast<const Bytef *>(content.constData()), size_t(content.size())));
            EXPECT_TRUE(inflateRaw(stream.bytes, content.size()) == content);
            if (content == markup) {
                EXPECT_LT(stream.bytes.size(), content.size() / 10);
            }
        }
    }
}

// A stream left open on a head of the content and carried on with the rest is one stream of the
// whole, wherever the head ends (nothing, inside a piece, everything) and however many threads.
TEST(Deflate, AnOpenStreamCarriedOnIsOneStreamOfTheWhole)
{
    QByteArray markup;
    for (int i = 0; markup.size() < 9 * 1024 * 1024; ++i)
        markup += "<Item n=\"" + QByteArray::number(i % 1013) + "\">Счёт-фактура</Item>\r\n";
    for (const qsizetype head : {qsizetype(0), qsizetype(1), qsizetype(70000), markup.size() / 2, markup.size()}) {
        for (int threads : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "head " << head << ", " << threads << " threads");
            Deflate::Stream open = Deflate::rawOpen(markup.first(head), 6, threads);
            const QByteArray openBytes = open.bytes;
            const Deflate::Stream whole = Deflate::continued(std::move(open), markup, head, 6, threads);
            EXPECT_TRUE(whole.bytes.startsWith(openBytes));
            EXPECT_EQ(whole.crc, crc32_z(0, reinterpret_cast<const Bytef *>(markup.constData()), size_t(markup.size())));
            EXPECT_TRUE(inflateRaw(whole.bytes, markup.size()) == markup);
        }
    }
}

} // namespace
