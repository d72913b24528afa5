/*
 * Small readers and formatters for plain text: a strict 32-bit integer parser, a reader for XML
 * Schema dates and date-times, a pattern-driven date formatter, and helpers that split text at the
 * first occurrence of a separator. The functions share no state.
 */
#include "TextValues.h"

#include <QRegularExpression>

std::optional<qint32> toInt32(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // Only ASCII digits with one optional sign are accepted; blanks are allowed only around the
    // whole number.
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    // A lone sign or empty text gives nullopt.
    if (i == t.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // The bound is 2147483648 so that "-2147483648" can pass; it also keeps the 64-bit
        // accumulator from growing without limit.
        if (value > qint64(2147483648LL))
            return std::nullopt;
    }
    value = negative ? -value : value;
    // A positive 2147483648 is rejected here, while "-2147483648" becomes the lowest qint32.
    if (value > 2147483647LL)
        return std::nullopt;
    return qint32(value);
}

std::optional<QDateTime> parseXmlDateTime(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2}):(\d{2})(?:\.\d+)?)?(?:Z|[+-]\d{2}:\d{2})?$)"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // Fractional seconds and the zone are matched but not captured; "2021-03-05" alone yields
    // midnight.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time = m.captured(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // Month 13, 30 February or hour 24 fail the QDate or QTime check; year 0000 is rejected as
    // well.
    if (!date.isValid() || !time.isValid() || date.year() < 1)
        return std::nullopt;
    return QDateTime(date, time);
}

QString formatDateTime(const QDateTime &value, const QString &pattern)
{
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        // Matching is case-insensitive over a four-character window, and yyyy is tried before yy.
        const QString rest = pattern.mid(i, 4).toLower();
        if (rest.startsWith(u"yyyy")) {
            out += QStringLiteral("%1").arg(value.date().year(), 4, 10, QLatin1Char('0'));
            i += 4;
            afterHour = false;
            continue;
        }
        const QString pair = rest.left(2);
        if (pair == u"yy") {
            out += two(value.date().year() % 100);
        } else if (pair == u"dd") {
            out += two(value.date().day());
        } else if (pair == u"mm") {
            // mm means minutes only right after hh; copied separators leave afterHour as it is, so
            // "dd.mm.yyyy hh:mm" on 5 March 2021 at 10:20 gives "05.03.2021 10:20".
            out += afterHour ? two(value.time().minute()) : two(value.date().month());
        } else if (pair == u"hh") {
            out += two(value.time().hour());
        } else if (pair == u"nn") {
            out += two(value.time().minute());
        } else if (pair == u"ss") {
            out += two(value.time().second());
        } else {
            out += pattern[i++];
            continue;
        }
        afterHour = pair == u"hh";
        i += 2;
    }
    return out;
}

QString textBefore(const QString &text, const QString &separator)
{
    // Only the first occurrence counts; an empty separator matches at 0, so textBefore gives empty
    // text and textAfter the whole text.
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? QString() : text.left(at);
}

QString textAfter(const QString &text, const QString &separator)
{
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? QString() : text.mid(at + separator.size());
}
