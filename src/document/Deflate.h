#pragma once
#include <QByteArray>
#include <QByteArrayView>

// A raw deflate stream (as a ZIP entry holds it) of content, with the CRC-32 of content.
namespace Deflate {

struct Stream {
    QByteArray bytes;
    quint32 crc = 0;
};

// Large content is deflated in pieces side by side, one per thread (at most threads, by default
// one per core); every piece but the first is primed with the 32 KiB before it and every piece
// but the last ends on a byte boundary, so the pieces joined are one stream that any inflater reads.
Stream raw(QByteArrayView content, int level, int threads = 0);

// A stream of content left open: it ends on a byte boundary without a last block, so that
// continued() can carry it on.
Stream rawOpen(QByteArrayView content, int level, int threads = 0);
// open, the open stream of content.first(from), carried on with the rest of content and closed.
Stream continued(Stream open, QByteArrayView content, qsizetype from, int level, int threads = 0);

} // namespace Deflate
