#include "SigningOutput.h"

#include "platform/HugePages.h"

#include <QByteArrayView>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameChar(char c)
{
    return !isBlank(c) && c != '/' && c != '>' && c != '<' && c != '=' && c != '"' && c != '\'' && c != '\0';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// The text after one leading comment, processing instruction or document type; empty view
// (null data) when the text does not start with one or it is not closed.
QByteArrayView afterMisc(QByteArrayView text, bool doctypeAllowed)
{
    const auto after = [&](QByteArrayView end) {
        const qsizetype at = text.indexOf(end, 2);
        return at < 0 ? QByteArrayView() : text.sliced(at + end.size());
    };
    if (text.startsWith("<?"))
        return after("?>");
    if (text.startsWith("<!--"))
        return after("-->");
    if (doctypeAllowed && text.startsWith("<!DOCTYPE")) {
        // An internal subset in brackets may hold '>' of its own declarations.
        const qsizetype open = text.indexOf('[');
        const qsizetype close = text.indexOf('>');
        if (open >= 0 && open < close) {
            const qsizetype subsetEnd = text.indexOf(']', open);
            const qsizetype end = subsetEnd < 0 ? -1 : text.indexOf('>', subsetEnd);
            return end < 0 ? QByteArrayView() : text.sliced(end + 1);
        }
        return close < 0 ? QByteArrayView() : text.sliced(close + 1);
    }
    return {};
}

// The text before one trailing comment or processing instruction, as afterMisc.
QByteArrayView beforeMisc(QByteArrayView text)
{
    const auto before = [&](QByteArrayView start) {
        const qsizetype at = text.lastIndexOf(start);
        return at < 0 ? QByteArrayView() : text.first(at);
    };
    if (text.endsWith("?>"))
        return before("<?");
    if (text.endsWith("-->"))
        return before("<!--");
    return {};
}

// The first CR or LF from p on, or end: eight bytes at a time where none of them is a control
// character (below 0x0E, which CR and LF are), byte by byte through a word that has one.
const char *lineEndFrom(const char *p, const char *end)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    for (;;) {
        for (std::uint64_t word; end - p >= 8; p += 8) {
            std::memcpy(&word, p, 8);
            if (((word - ones * 0x0E) & ~word & highs) != 0)
                break;
        }
        for (const char *const stop = end - p > 8 ? p + 8 : end; p < stop; ++p)
            if (*p == '\r' || *p == '\n')
                return p;
        if (p == end)
            return end;
    }
}

} // namespace

namespace SigningOutput {

StoredFormWriter::StoredFormWriter(qsizetype expectedSize) : m_bytes("\xEF\xBB\xBF")
{
    // Room for the line ends that grow by a CR; what is never written is never touched.
    if (expectedSize > 0) {
        m_bytes.reserve(expectedSize + expectedSize / 16 + 65536);
        HugePages::advise(m_bytes);
    }
}

void StoredFormWriter::write(const char *text, qsizetype length)
{
    const char *end = text + length;
    for (const char *p = text; p < end;) {
        if (m_afterCr && *p == '\n') {
            m_afterCr = false;
            ++p;
            continue;
        }
        const char *lineEnd = lineEndFrom(p, end);
        m_bytes.append(p, lineEnd - p);
        m_afterCr = false;
        m_lineOpen = m_lineOpen || lineEnd > p;
        if (lineEnd == end)
            break;
        m_bytes.append("\r\n", 2);
        m_lineOpen = false;
        m_afterCr = *lineEnd == '\r';
        p = lineEnd + 1;
    }
}

QByteArray StoredFormWriter::finish()
{
    if (m_lineOpen)
        m_bytes.append("\r\n", 2);
    return takeOpen();
}

QByteArray StoredFormWriter::takeOpen()
{
    m_lineOpen = false;
    m_afterCr = false;
    return std::exchange(m_bytes, QByteArray("\xEF\xBB\xBF"));
}

QByteArray storedForm(const QByteArray &utf8)
{
    StoredFormWriter writer(utf8.size());
    writer.write(utf8.constData(), utf8.size());
    return writer.finish();
}

bool isXmlDocumentFrame(const QByteArray &utf8)
{
    QByteArrayView text(utf8);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    text = trimmed(text);
    bool doctypeAllowed = true;
    while (text.startsWith("<?") || text.startsWith("<!")) {
        const QByteArrayView rest = afterMisc(text, doctypeAllowed);
        if (!rest.data())
            return false;
        doctypeAllowed = doctypeAllowed && !text.startsWith("<!DOCTYPE");
        text = trimmed(rest);
    }
    while (text.endsWith("?>") || text.endsWith("-->")) {
        const QByteArrayView rest = beforeMisc(text);
        if (!rest.data())
            return false;
        text = trimmed(rest);
    }
    if (text.size() < 4 || text.front() != '<' || !isNameChar(text[1]) || text.back() != '>')
        return false;
    qsizetype nameEnd = 1;
    while (nameEnd < text.size() && isNameChar(text[nameEnd]))
        ++nameEnd;
    const QByteArrayView name = text.sliced(1, nameEnd - 1);
    // A root that closes itself is the whole of it; otherwise its end tag ends the text.
    if (text.endsWith("/>") && text.indexOf('<', 1) < 0)
        return true;
    const QByteArrayView tail = trimmed(text.chopped(1));
    return tail.endsWith(name) && tail.chopped(name.size()).endsWith("</") && tail.size() > name.size() + 2;
}

} // namespace SigningOutput
