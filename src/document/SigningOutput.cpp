#include "SigningOutput.h"

namespace SigningOutput {

QStringList textLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QByteArray storedForm(const QStringList &lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

QByteArray storedForm(const QByteArray &utf8)
{
    QByteArray bytes;
    bytes.reserve(3 + utf8.size() + utf8.size() / 16 + 2);
    bytes.append("\xEF\xBB\xBF");
    const char *begin = utf8.constData();
    const char *end = begin + utf8.size();
    for (const char *p = begin; p < end;) {
        const char *lineEnd = p;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n')
            ++lineEnd;
        bytes.append(p, lineEnd - p);
        bytes.append("\r\n", 2);
        if (lineEnd < end && *lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n')
            ++lineEnd;
        p = lineEnd + 1;
    }
    return bytes;
}

} // namespace SigningOutput
