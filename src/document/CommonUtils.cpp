/*
 * Compiles "/" and "," node paths into steps of alternatives, cached per thread, and walks them
 * child by child over the libxml2 tree. The text, integer and date getters read what
 * findNodeByPath finds and fall back to their defaults. The remaining helpers parse and format
 * dates, convert integers, and hold the unzip limit and the service namespace as file-level
 * settings.
 */
#include "CommonUtils.h"

#include "platform/Clipboard.h"

#include <QHash>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <libxml/tree.h>

namespace {

// Element children are matched on libxml2's own UTF-8 names: a path step over a list of
// thousands of goods items must not build a QString per child.
bool nameMatches(xmlNodePtr child, const QByteArray &name)
{
    // name is UTF-8. It matches when it equals the child's local name outright, or, failing that,
    // when it is the child's qualified form.
    const auto *wanted = reinterpret_cast<const xmlChar *>(name.constData());
    if (xmlStrEqual(child->name, wanted))
        return true;
    if (!child->ns || !child->ns->prefix)
        return false;
    // A prefixed name must be exactly prefix, colon, local name. For example, a child with prefix
    // "cat_ru" and local "Name" against "cat_ru:Name" has prefixLength 6, a colon at 6, and then
    // "Name" equal to the child's name.
    const int prefixLength = xmlStrlen(child->ns->prefix);
    return name.size() > prefixLength && name.at(prefixLength) == ':'
           && xmlStrncmp(child->ns->prefix, wanted, prefixLength) == 0
           && xmlStrEqual(child->name, wanted + prefixLength + 1);
}

const xmlChar *namespaceOf(xmlNodePtr node)
{
    // A node with no namespace yields the empty string rather than null, so callers compare it
    // with xmlStrcasecmp and test *uri for "has a namespace".
    return node->ns && node->ns->href ? node->ns->href : reinterpret_cast<const xmlChar *>("");
}

enum class NamespaceRule { Any, Equal };

xmlNodePtr findElementChild(xmlNodePtr parent, const QByteArray &name, NamespaceRule rule, const xmlChar *uri)
{
    for (xmlNodePtr child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || !nameMatches(child, name))
            continue;
        // xmlStrcasecmp folds case, so namespace URIs compare without case.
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
    QByteArray prefix;    // before the colon; empty when there is none
    QByteArray name;      // after the colon, as written
    QByteArray anyName;   // name without its leading '-' when it has one
    bool anyNamespace = false;
};
using Step = QVarLengthArray<Alternative, 2>;
using CompiledPath = QList<Step>;

// Example: "p:A,-B/C" gives two steps. The first holds {prefix "p", name "A"} and {name "-B",
// anyName "B", anyNamespace}; the second holds {name "C"}. A trailing slash leaves nothing after
// it, so the loop ends. An empty step (from "//" or a leading "/") gives an alternative with an
// empty name, which no element matches.
CompiledPath compile(QStringView path)
{
    CompiledPath steps;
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
            // The dash is tested after the prefix is cut off, so "p:-Name" also sets anyNamespace.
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

// Readers read a few dozen literal paths, each over thousands of goods items: a path is split
// and converted once per thread. Paths built at run time could be many, so the cache is bounded.
const CompiledPath &compiled(const QString &path)
{
    // When the cache is full it is cleared whole rather than trimmed. The returned reference lives
    // in the thread's hash, so a caller uses it before calling compiled() again, since a later
    // call can clear or grow the hash.
    constexpr qsizetype maxPaths = 256;
    thread_local QHash<QString, CompiledPath> paths;
    if (const auto found = paths.constFind(path); found != paths.cend())
        return *found;
    if (paths.size() >= maxPaths)
        paths.clear();
    return *paths.insert(path, compile(path));
}

xmlNodePtr findAlternative(xmlNodePtr current, const Alternative &alternative)
{
    // The prefix is resolved on the current node or its nearest ancestor. Only a binding with a
    // non-empty URI is used; an undeclared prefix falls through to the "-Name" or plain-name rule
    // with the unprefixed name.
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
    // Alternatives are tried in the order written, so earlier ones take priority even when a later
    // one would also match.
    for (const Alternative &alternative : step)
        if (xmlNodePtr found = findAlternative(current, alternative))
            return found;
    return nullptr;
}

qint64 unzipLimit = 512LL * 1024 * 1024;
QString serviceNamespace = QStringLiteral("http://customs.zotra.example/CustomsService");

} // namespace

XmlNode findNodeByPath(XmlNode start, const QString &path)
{
    // A start that is not an element (a null or text node) gives a null node. An empty path gives
    // the start itself.
    xmlNodePtr current = start.isElement() ? start.raw() : nullptr;
    if (!current || path.isEmpty())
        return XmlNode(current);
    for (const Step &step : compiled(path)) {
        current = findStep(current, step);
        // The walk stops at the first step that finds no child, and the null node is returned.
        if (!current)
            break;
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
    // When the prefix resolves to nothing at parent, the new child takes parent's own namespace,
    // so it is not left without one.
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
    // An element without children gives an empty string, not the default. Exactly one text child
    // gives its text. Any other content (an element, several nodes, a comment) gives the default.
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

std::optional<qint32> toInt32(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // A single leading sign is accepted. "", "+" and "-" alone reach the end with no digits and
    // give nullopt.
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    if (i == t.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // The loop stops once the magnitude passes 2147483648, so the 64-bit accumulator cannot
        // overflow. That magnitude is kept only so that "-2147483648" converts; "2147483648" is
        // refused below.
        if (value > qint64(2147483648LL))
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > 2147483647LL)
        return std::nullopt;
    return qint32(value);
}

qint32 getDocInt(const XmlDocument &doc, const QString &path, qint32 defaultValue)
{
    // Empty text converts to nullopt, so a missing element, an empty one, or a non-integer value
    // all give defaultValue.
    return toInt32(getDocText(doc, path, QString())).value_or(defaultValue);
}

std::optional<QDateTime> parseXmlDateTime(const QString &text)
{
    // Fractional seconds are matched and dropped, and the zone is matched but not applied. A date
    // without a time becomes midnight.
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2}):(\d{2})(?:\.\d+)?)?(?:Z|[+-]\d{2}:\d{2})?$)"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time = m.captured(4).isEmpty()
        ? QTime(0, 0)
        : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // Captures that fit the pattern can still name no real date or time, e.g. "2021-02-30" or an
    // hour of 24. Those, and years before 1, give nullopt.
    if (!date.isValid() || !time.isValid() || date.year() < 1)
        return std::nullopt;
    return QDateTime(date, time);
}

QString formatDateTime(const QDateTime &value, const QString &pattern)
{
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString out;
    bool afterHour = false;
    // Tokens are recognised case-insensitively on a lowercased window of up to four characters.
    // "yyyy" is tried before any pair, so "yyy" gives a two-digit year followed by a literal "y".
    for (qsizetype i = 0; i < pattern.size();) {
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

QString getDocDate(const XmlDocument &doc, const QString &path, const QString &defaultText, const QString &pattern)
{
    const QString text = getDocText(doc, path, QString());
    // The text is read with an empty default, so a missing element and an empty one both end here.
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
    // Unlike path steps, children are matched only by their exact local name, with no qualified
    // form and no namespace test.
    const QByteArray name = localName.toUtf8();
    for (xmlNodePtr child = node.raw()->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, reinterpret_cast<const xmlChar *>(name.constData())))
            list.append(XmlNode(child));
    return list;
}

QString textBefore(const QString &text, const QString &separator)
{
    const qsizetype at = text.indexOf(separator);
    // Only the first occurrence counts. For example, "a=b=c" with "=" gives "a" before and "b=c"
    // after. A separator at the very start also gives an empty result before it.
    return at < 0 ? QString() : text.left(at);
}

QString textAfter(const QString &text, const QString &separator)
{
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? QString() : text.mid(at + separator.size());
}

qint64 maxUnzippedSize() { return unzipLimit; }

void setMaxUnzippedSize(qint64 bytes) { unzipLimit = bytes; }

QString customsServiceNamespace() { return serviceNamespace; }

void setCustomsServiceNamespace(const QString &uri) { serviceNamespace = uri; }

void copyToClipboardRu(const QString &text)
{
    // The clipboard carries Unicode; no keyboard layout needs switching for it.
    if (Clipboard *clipboard = Clipboard::installed())
        clipboard->setText(text);
}

int branchFromDepartment(const QString &departmentCode)
{
    // Matched by prefix, so "0312" gives 1 and "08" gives 6, while "09", "3" and the empty code
    // give 0.
    static const char *const codes[] = {"03", "04", "05", "06", "07", "08"};
    for (int i = 0; i < 6; ++i)
        if (departmentCode.startsWith(QLatin1String(codes[i])))
            return i + 1;
    return 0;
}
