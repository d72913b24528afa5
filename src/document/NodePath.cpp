#include "NodePath.h"
#include "TextValues.h"

#include <libxml/tree.h>

namespace {

// Element children are matched on libxml2's own UTF-8 names: a path step over a list of
// thousands of goods items must not build a QString per child.
bool nameMatches(xmlNodePtr child, const QByteArray &name)
{
    const auto *wanted = reinterpret_cast<const xmlChar *>(name.constData());
    if (xmlStrEqual(child->name, wanted))
        return true;
    if (!child->ns || !child->ns->prefix)
        return false;
    const int prefixLength = xmlStrlen(child->ns->prefix);
    return name.size() > prefixLength && name.at(prefixLength) == ':'
           && xmlStrncmp(child->ns->prefix, wanted, prefixLength) == 0
           && xmlStrEqual(child->name, wanted + prefixLength + 1);
}

const xmlChar *namespaceOf(xmlNodePtr node)
{
    return node->ns && node->ns->href ? node->ns->href : reinterpret_cast<const xmlChar *>("");
}

enum class NamespaceRule { Any, Equal };

xmlNodePtr findElementChild(xmlNodePtr parent, const QByteArray &name, NamespaceRule rule, const xmlChar *uri)
{
    for (xmlNodePtr child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || !nameMatches(child, name))
            continue;
        if (rule == NamespaceRule::Any || xmlStrcasecmp(namespaceOf(child), uri) == 0)
            return child;
    }
    return nullptr;
}

// The plain-name rule: Name in parent's namespace, in any when parent has none.
xmlNodePtr findPlainChild(xmlNodePtr parent, const QByteArray &name)
{
    const xmlChar *uri = namespaceOf(parent);
    return findElementChild(parent, name, *uri ? NamespaceRule::Equal : NamespaceRule::Any, uri);
}

xmlNodePtr findAlternative(xmlNodePtr current, QStringView alternative)
{
    QStringView name = alternative;
    if (const qsizetype colon = alternative.indexOf(u':'); colon >= 0) {
        name = alternative.mid(colon + 1);
        const QByteArray prefix = alternative.left(colon).toUtf8();
        xmlNsPtr ns = prefix.isEmpty()
            ? nullptr
            : xmlSearchNs(current->doc, current, reinterpret_cast<const xmlChar *>(prefix.constData()));
        if (ns && ns->href && *ns->href)
            return findElementChild(current, name.toUtf8(), NamespaceRule::Equal, ns->href);
    }
    if (name.startsWith(u'-'))
        return findElementChild(current, name.mid(1).toUtf8(), NamespaceRule::Any, nullptr);
    return findPlainChild(current, name.toUtf8());
}

xmlNodePtr findStep(xmlNodePtr current, QStringView step)
{
    for (;;) {
        const qsizetype comma = step.indexOf(u',');
        if (xmlNodePtr found = findAlternative(current, comma < 0 ? step : step.left(comma)))
            return found;
        if (comma < 0)
            return nullptr;
        step = step.mid(comma + 1);
    }
}

} // namespace

XmlNode findNodeByPath(XmlNode start, const QString &path)
{
    xmlNodePtr current = start.isElement() ? start.raw() : nullptr;
    QStringView rest = path;
    while (current && !rest.isEmpty()) {
        const qsizetype slash = rest.indexOf(u'/');
        const QStringView step = slash < 0 ? rest : rest.left(slash);
        rest = slash < 0 ? QStringView() : rest.mid(slash + 1);
        current = findStep(current, step);
    }
    return XmlNode(current);
}

XmlNode findChild(XmlNode parent, const QString &name)
{
    return parent.isElement() ? XmlNode(findPlainChild(parent.raw(), name.toUtf8())) : XmlNode();
}

QString namespaceForNewChild(XmlNode parent, const QString &prefix)
{
    const QString declared = parent.lookupNamespaceUri(prefix);
    return declared.isEmpty() ? parent.namespaceUri() : declared;
}

bool sameNamespace(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (fold(a[i].unicode()) != fold(b[i].unicode()))
            return false;
    return true;
}

QString getNodeText(XmlNode start, const QString &path, const QString &defaultText)
{
    const XmlNode node = findNodeByPath(start, path);
    if (!node)
        return defaultText;
    const XmlNode first = node.firstChild();
    if (!first)
        return QStringLiteral("");
    if (first.isText() && !first.nextSibling())
        return first.text();
    return defaultText;
}

QString getDocText(const XmlDocument &doc, const QString &path, const QString &defaultText)
{
    return getNodeText(doc.documentElement(), path, defaultText);
}

qint32 getDocInt(const XmlDocument &doc, const QString &path, qint32 defaultValue)
{
    return toInt32(getDocText(doc, path, QString())).value_or(defaultValue);
}

QString getDocDate(const XmlDocument &doc, const QString &path, const QString &defaultText, const QString &pattern)
{
    const QString text = getDocText(doc, path, QString());
    if (text.isEmpty())
        return defaultText;   // "Не заполнена дата"
    const std::optional<QDateTime> value = parseXmlDateTime(text);
    return value ? formatDateTime(*value, pattern) : defaultText;
}

NodeList getChildList(XmlNode start, const QString &path, const QString &localName)
{
    NodeList list;
    const XmlNode node = findNodeByPath(start, path);
    if (!node)
        return list;
    const QByteArray name = localName.toUtf8();
    for (xmlNodePtr child = node.raw()->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, reinterpret_cast<const xmlChar *>(name.constData())))
            list.append(XmlNode(child));
    return list;
}
