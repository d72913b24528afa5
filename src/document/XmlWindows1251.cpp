#include "XmlWindows1251.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <utility>

namespace {

struct Utf8Char {
    unsigned char bytes[4] = {};
    int length = 0; // 0: the byte has no character
};

struct Tables {
    std::array<Utf8Char, 256> decode;
    std::array<std::pair<char32_t, unsigned char>, 128> encode; // upper half, sorted by character
    int encodeCount = 0;
};

Tables tables;

char32_t codePoint(const unsigned char *utf8, int length)
{
    char32_t code = utf8[0] & (0x7F >> length);
    for (int k = 1; k < length; ++k)
        code = (code << 6) | (utf8[k] & 0x3F);
    return length == 1 ? utf8[0] : code;
}

// Every byte as iconv converts it; false when iconv has no such encoding or the lower half is not
// ASCII (which the converters below take as it is).
bool fillTables()
{
    const iconv_t cd = iconv_open("UTF-8", "WINDOWS-1251");
    if (cd == iconv_t(-1))
        return false;
    bool ascii = true;
    for (int byte = 0; byte < 256; ++byte) {
        char in = char(byte);
        char *inPtr = &in;
        size_t inLeft = 1;
        Utf8Char &c = tables.decode[size_t(byte)];
        char *outPtr = reinterpret_cast<char *>(c.bytes);
        size_t outLeft = sizeof c.bytes;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0) {
            c = Utf8Char();
            ascii = ascii && byte >= 0x80;
            continue;
        }
        c.length = int(sizeof c.bytes - outLeft);
        if (byte < 0x80) {
            ascii = ascii && c.length == 1 && c.bytes[0] == byte;
        } else if (c.length > 0) {
            tables.encode[size_t(tables.encodeCount++)] = {codePoint(c.bytes, c.length), (unsigned char)byte};
        }
    }
    iconv_close(cd);
    std::sort(tables.encode.begin(), tables.encode.begin() + tables.encodeCount);
    return ascii;
}

// One pass of a conversion: from src up to srcEnd into dst up to dstEnd, both moved past what was
// done; 0 when it stopped at an end, -2 at a byte or character the other side lacks.
using Pass = int (*)(const unsigned char *&src, const unsigned char *srcEnd, unsigned char *&dst,
                     unsigned char *dstEnd);

// libxml2's converter contract around a pass: as much as fits, *inlen and *outlen set to what was
// consumed and produced (up to the failing byte on -2); a null input only starts a conversion.
int converted(unsigned char *out, int *outlen, const unsigned char *in, int *inlen, Pass pass)
{
    if (!out || !outlen || !inlen)
        return -1;
    if (!in) {
        *outlen = 0;
        *inlen = 0;
        return 0;
    }
    const unsigned char *src = in;
    unsigned char *dst = out;
    const int result = pass(src, in + *inlen, dst, out + *outlen);
    *inlen = int(src - in);
    *outlen = int(dst - out);
    return result < 0 ? result : *outlen;
}

int toUtf8(const unsigned char *&src, const unsigned char *srcEnd, unsigned char *&dst, unsigned char *dstEnd)
{
    // While every character of a stretch fits with room to spare, ASCII goes eight bytes at a time
    // and each other character copies four bytes of which its length counts.
    for (std::ptrdiff_t room; (room = std::min<std::ptrdiff_t>(srcEnd - src, (dstEnd - dst - 1) / 3)) >= 8;) {
        for (const unsigned char *const stretchEnd = src + room - 7; src < stretchEnd;) {
            std::uint64_t eight;
            std::memcpy(&eight, src, 8);
            if ((eight & 0x8080808080808080ULL) == 0) {
                std::memcpy(dst, &eight, 8);
                src += 8;
                dst += 8;
                continue;
            }
            const Utf8Char &c = tables.decode[*src];
            if (c.length == 0)
                return -2;
            std::memcpy(dst, c.bytes, 4);
            dst += c.length;
            ++src;
        }
    }
    for (; src < srcEnd; ++src) {
        const Utf8Char &c = tables.decode[*src];
        if (c.length == 0)
            return -2;
        if (dstEnd - dst < c.length)
            break;
        std::memcpy(dst, c.bytes, size_t(c.length));
        dst += c.length;
    }
    return 0;
}

int fromUtf8(const unsigned char *&src, const unsigned char *srcEnd, unsigned char *&dst, unsigned char *dstEnd)
{
    const auto encodeEnd = tables.encode.begin() + tables.encodeCount;
    while (src < srcEnd && dst < dstEnd) {
        const unsigned char lead = *src;
        if (lead < 0x80) {
            *dst++ = lead;
            ++src;
            continue;
        }
        const int length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4
                                          : lead >= 0xE0   ? 3
                                          : lead >= 0xC0   ? 2
                                                           : 0;
        if (length == 0)
            return -2;
        if (srcEnd - src < length)
            break; // the rest of the character comes with the next piece
        if (std::any_of(src + 1, src + length, [](unsigned char b) { return (b & 0xC0) != 0x80; }))
            return -2;
        const char32_t code = codePoint(src, length);
        const auto found = std::lower_bound(tables.encode.begin(), encodeEnd, std::make_pair(code, (unsigned char)0));
        if (found == encodeEnd || found->first != code)
            return -2;
        *dst++ = found->second;
        src += length;
    }
    return 0;
}

} // namespace

namespace XmlWindows1251 {

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        if (!fillTables())
            return;
        // Registers itself; libxml2 looks names up in upper case and resolves aliases first.
        const xmlCharEncodingInputFunc input = [](unsigned char *out, int *outlen, const unsigned char *in,
                                                  int *inlen) { return converted(out, outlen, in, inlen, toUtf8); };
        const xmlCharEncodingOutputFunc output = [](unsigned char *out, int *outlen, const unsigned char *in,
                                                    int *inlen) { return converted(out, outlen, in, inlen, fromUtf8); };
        if (xmlNewCharEncodingHandler("WINDOWS-1251", input, output))
            xmlAddEncodingAlias("WINDOWS-1251", "CP1251");
    });
}

} // namespace XmlWindows1251
