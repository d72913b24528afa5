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

} // namespace Deflate
