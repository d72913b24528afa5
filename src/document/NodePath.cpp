#include "NodePath.h"
#include "TextValues.h"

#include <QHash>
#include <QVarLengthArray>
#include <libxml/tree.h>
#include <cstring>

namespace {

// An element's name (never null) against a wanted one; the C library's comparison costs a
// fraction of xmlStrEqual's byte loop, which a walk over every goods item repeats per child.
bool sameName(const xmlChar *name, const char *wanted)
{
    return std::strcmp(reinterpret_cast<const char *>(name), wanted) == 0;
}

// Element children are matched on libxml2's own UTF-8 names: a path step over a list of
// thousands of goods items must not build a QString per child.
bool nameMatches(xmlNodePtr child, const QByteArray &name)
{
    if (sameName(child->name, name.constData()))
        return true;
    if (!child->ns || !child->ns->prefix)
        return false;
    const auto *prefix = reinterpret_cast<const char *>(child->ns->prefix);
    const size_t prefixLength = std::strlen(prefix);
    return size_t(name.size()) > prefixLength && name.at(qsizetype(prefixLength)) == ':'
           && std::strncmp(prefix, name.constData(), prefixLength) == 0
           && sameName(child->name, name.constData() + prefixLength + 1);
}

const xmlChar *namespaceOf(xmlNodePtr node)
{
    return node->ns && node->ns->href ? node->ns->href : reinterpret_cast<const xmlChar *>("");
}

enum class NamespaceRule { Any,
                           Equal };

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

// One alternative of a path step, its names already in UTF-8.
struct Alternative {
    QByteArray prefix;  // before the colon; empty when there is none
    QByteArray name;    // after the colon, as written
    QByteArray anyName; // name without its leading '-' when it has one
    bool anyNamespace = false;
};
using Step = QVarLengthArray<Alternative, 2>;

QList<Step> compile(QStringView path)
{
    QList<Step> steps;
    while (!path.isEmpty()) {
        const qsizetype slash = path.indexOf(u'/');
        QStringView step = slash < 0 ? path : path.left(slash);
        path = slash < 0 ? QStringView() : path.mid(slash + 1);
        Step alternatives;
        for (;;) {
            const qsizetype comma = step.indexOf(u',');
            const QStringView text = comma < 0 ? step : step.left(comma);
            Alternative alternative;
            QStringView name = text;
            if (const qsizetype colon = text.indexOf(u':'); colon >= 0) {
                name = text.mid(colon + 1);
                alternative.prefix = text.left(colon).toUtf8();
            }
            alternative.name = name.toUtf8();
            alternative.anyNamespace = name.startsWith(u'-');
            if (alternative.anyNamespace)
                alternative.anyName = name.mid(1).toUtf8();
            alternatives.append(alternative);
            if (comma < 0)
                break;
            step = step.mid(comma + 1);
        }
        steps.append(alternatives);
    }
    return steps;
}

xmlNodePtr findAlternative(xmlNodePtr current, const Alternative &alternative)
{
    if (!alternative.prefix.isEmpty()) {
        const auto *prefix = reinterpret_cast<const xmlChar *>(alternative.prefix.constData());
        xmlNsPtr ns = xmlSearchNs(current->doc, current, prefix);
        if (ns && ns->href && *ns->href)
            return findElementChild(current, alternative.name, NamespaceRule::Equal, ns->href);
    }
    if (alternative.anyNamespace)
        return findElementChild(current, alternative.anyName, NamespaceRule::Any, nullptr);
    return findPlainChild(current, alternative.name);
}

xmlNodePtr findStep(xmlNodePtr current, const Step &step)
{
    for (const Alternative &alternative : step)
        if (xmlNodePtr found = findAlternative(current, alternative))
            return found;
    return nullptr;
}

// Readers read a few dozen literal paths, each over thousands of goods items: a path is split
// and converted once per thread. Paths built at run time could be many, so the cache is bounded.
const NodePath &cachedPath(const QString &path)
{
    constexpr qsizetype maxPaths = 256;
    thread_local QHash<QString, NodePath> paths;
    if (const auto found = paths.constFind(path); found != paths.cend())
        return *found;
    if (paths.size() >= maxPaths)
        paths.clear();
    return *paths.insert(path, NodePath(path));
}

} // namespace

struct NodePath::Steps {
    QList<Step> list;
};

NodePath::NodePath(const QString &path) : m_steps(std::make_shared<const Steps>(Steps {compile(path)})) {}

XmlNode NodePath::find(XmlNode start) const
{
    xmlNodePtr current = start.isElement() ? start.raw() : nullptr;
    for (const Step &step : m_steps->list) {
        if (!current)
            break;
        current = findStep(current, step);
    }
    return XmlNode(current);
}

QString NodePath::text(XmlNode start, const QString &defaultText) const
{
    const XmlNode node = find(start);
    if (!node)
        return defaultText;
    const XmlNode first = node.firstChild();
    if (!first)
        return QStringLiteral("");
    if (first.isText() && !first.nextSibling())
        return first.text();
    return defaultText;
}

XmlNode findNodeByPath(XmlNode start, const QString &path) { return cachedPath(path).find(start); }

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
    return cachedPath(path).text(start, defaultText);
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
        return defaultText; // "Не заполнена дата"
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
        if (child->type == XML_ELEMENT_NODE && sameName(child->name, name.constData()))
            list.append(XmlNode(child));
    return list;
}
