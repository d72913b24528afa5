/*
 * Turns the control log entries of a notice, and the Prttkl_er error records of a record, into
 * ControlLogRow lists. Service elements are matched by local name and by a namespace ending in
 * /CustomsService, so prefixes do not matter. Entries of type "0" come first, numbered from 1. The
 * other entries follow in document order while the number stays within rowLimit. Every field is
 * cut to a fixed width.
 */
#include "ControlLog.h"

#include "document/NodePath.h"

namespace ControlLog {

namespace {

// Field widths of the list, in characters.
QString cut(const QString &text, int width) { return text.left(width); }

ControlLogRow entryRow(XmlNode entry, const QString &type, int number)
{
    const auto text = [&](const char *path) { return getNodeText(entry, QString::fromLatin1(path), QString()); };
    return {cut(type, 1), cut(text("-Section"), 100), cut(text("-Field"), 255), cut(text("-Code"), 15),
            cut(text("-SubCode"), 5), cut(text("-Text"), 1000), number};
}

QList<XmlNode> elementChildren(XmlNode parent)
{
    QList<XmlNode> elements;
    // A null parent yields an empty list; text and comment nodes are skipped.
    for (XmlNode child = parent ? parent.firstChild() : XmlNode(); child; child = child.nextSibling())
        if (child.isElement())
            elements.append(child);
    return elements;
}

} // namespace

bool isServiceNamespace(const QString &uri)
{
    // The settings accept a configured namespace only with this ending, so it is covered.
    return uri.endsWith(QLatin1String("/CustomsService"), Qt::CaseInsensitive);
}

XmlNode serviceChild(XmlNode parent, const QString &localName)
{
    for (const XmlNode &child : elementChildren(parent))
        if (child.localName() == localName && isServiceNamespace(child.namespaceUri()))
            return child;
    return {};
}

QList<ControlLogRow> read(XmlNode noticeInfo)
{
    QList<ControlLogRow> rows;
    // A missing ControlLog gives a null node, and serviceChild of a null node is also null, so one
    // check covers both levels.
    const XmlNode entries = serviceChild(serviceChild(noticeInfo, QStringLiteral("ControlLog")), QStringLiteral("Entries"));
    if (!entries)
        return rows;
    const QList<XmlNode> all = elementChildren(entries);
    QStringList types;
    for (const XmlNode &entry : all)
        types.append(getNodeText(entry, QStringLiteral("-Type"), QString()));
    int k = 1;
    // Type "0" entries are never capped by rowLimit.
    for (qsizetype i = 0; i < all.size(); ++i)
        if (types[i] == u"0")
            rows.append(entryRow(all[i], types[i], k++));
    // Example: with rowLimit 3 and types 1, 0, 2, 0, the two "0" entries become rows 1 and 2, type
    // 1 becomes row 3, and type 2 is dropped.
    for (qsizetype i = 0; i < all.size() && k <= rowLimit; ++i)
        if (types[i] != u"0")
            rows.append(entryRow(all[i], types[i], k++));
    return rows;
}

QList<ControlLogRow> readEpiErrors(XmlNode record)
{
    QList<ControlLogRow> rows;
    int k = 1;
    for (const XmlNode &child : elementChildren(record)) {
        // Matched by qualified name, prefix included, unlike the namespace-based service lookup.
        if (child.qualifiedName() != u"Prttkl_er")
            continue;
        // Each error counts as type "0", and only its code and text are filled in.
        rows.append({QStringLiteral("0"), QString(), QString(),
                     cut(getNodeText(child, QStringLiteral("Kod_err"), QString()), 15), QString(),
                     cut(getNodeText(child, QStringLiteral("Text_err"), QString()), 1000), k++});
    }
    return rows;
}

} // namespace ControlLog
