#pragma once
#include <QString>
#include <QStringList>

// JSON written by hand, so that members keep the order in which they are written.
namespace JsonText {

inline QString string(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

// "key": value, for members already written as JSON.
inline QString member(const QString &key, const QString &json) { return string(key) + QStringLiteral(": ") + json; }

inline QString object(const QStringList &members) { return u'{' + members.join(QStringLiteral(", ")) + u'}'; }
inline QString array(const QStringList &items) { return u'[' + items.join(QStringLiteral(", ")) + u']'; }

} // namespace JsonText
