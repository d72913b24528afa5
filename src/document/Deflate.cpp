#include "Deflate.h"
#include "DocumentError.h"

#include <QThread>
#include <algorithm>
#include <future>
#include <vector>
#include <zlib.h>

namespace {

constexpr qsizetype window = qsizetype(32) * 1024;
// Below this a piece is not worth a thread of its own.
constexpr qsizetype smallestPiece = qsizetype(4) * 1024 * 1024;

struct Piece {
    QByteArrayView before; // the window the piece may refer back into
    QByteArrayView content;
    bool last = false;
};

Deflate::Stream deflatePiece(const Piece &piece, int level)
{
    z_stream z {};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw DocumentError(QStringLiteral("Недостаточно памяти для сжатия"));
    if (!piece.before.isEmpty())
        deflateSetDictionary(&z, reinterpret_cast<const Bytef *>(piece.before.data()), uInt(piece.before.size()));
    Deflate::Stream out;
    // The bound of a whole stream, plus the empty stored block that ends a piece on a byte.
    out.bytes.resize(qsizetype(deflateBound(&z, uLong(piece.content.size()))) + 16);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.content.data()));
    z.avail_in = uInt(piece.content.size());
    z.next_out = reinterpret_cast<Bytef *>(out.bytes.data());
    z.avail_out = uInt(out.bytes.size());
    const int result = deflate(&z, piece.last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done = piece.last ? result == Z_STREAM_END : result == Z_OK && z.avail_in == 0 && z.avail_out > 0;
    out.bytes.truncate(out.bytes.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    if (!done)
        throw DocumentError(QStringLiteral("Не удалось сжать документ"));
    out.crc = quint32(crc32_z(0, reinterpret_cast<const Bytef *>(piece.content.data()), size_t(piece.content.size())));
    return out;
}

} // namespace

namespace {

// content from `from` on, as the continuation of a stream that holds what lies before it; the
// stream ends with a last block when last.
Deflate::Stream deflateFrom(QByteArrayView content, qsizetype from, bool last, int level, int threads)
{
    // zlib counts in 32 bits; nothing this large is ever packed.
    if (content.size() >= (qsizetype(1) << 31))
        throw DocumentError(QStringLiteral("Документ слишком велик для сжатия"));
    const qsizetype length = content.size() - from;
    const qsizetype count =
        std::clamp<qsizetype>(length / smallestPiece, 1, threads > 0 ? threads : QThread::idealThreadCount());
    std::vector<Piece> pieces;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype start = from + length * i / count;
        const qsizetype end = from + length * (i + 1) / count;
        const qsizetype primed = std::min(start, window);
        pieces.push_back({content.sliced(start - primed, primed), content.sliced(start, end - start),
                          last && i == count - 1});
    }
    // The first piece is deflated here, the others beside it.
    std::vector<std::future<Deflate::Stream>> others;
    for (qsizetype i = 1; i < count; ++i)
        others.push_back(std::async(std::launch::async, deflatePiece, pieces[size_t(i)], level));
    Deflate::Stream whole = deflatePiece(pieces.front(), level);
    for (qsizetype i = 1; i < count; ++i) {
        const Deflate::Stream next = others[size_t(i - 1)].get();
        whole.bytes += next.bytes;
        whole.crc = quint32(crc32_combine64(whole.crc, next.crc, pieces[size_t(i)].content.size()));
    }
    return whole;
}

} // namespace

Deflate::Stream Deflate::raw(QByteArrayView content, int level, int threads)
{
    return deflateFrom(content, 0, true, level, threads);
}

Deflate::Stream Deflate::rawOpen(QByteArrayView content, int level, int threads)
{
    return deflateFrom(content, 0, false, level, threads);
}

Deflate::Stream Deflate::continued(Stream open, QByteArrayView content, qsizetype from, int level, int threads)
{
    const Stream rest = deflateFrom(content, from, true, level, threads);
    open.bytes += rest.bytes;
    open.crc = quint32(crc32_combine64(open.crc, rest.crc, content.size() - from));
    return open;
}
