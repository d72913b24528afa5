#include "XmlDom.h"
#include "DocumentError.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <limits>

namespace {

const xmlChar *xc(const QByteArray &bytes) { return reinterpret_cast<const xmlChar *>(bytes.constData()); }

QString qs(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// Nothing outside the document is ever read: no DTD, no external entity, no file, no URL.
xmlParserInputPtr refuseExternal(const char *, const char *, xmlParserCtxtPtr) { return nullptr; }

void ignoreStructuredError(void *, xmlErrorPtr) {}

// Installs the refusing entity loader and silences libxml2's stderr reports for one parse.
class ParseGuard
{
public:
    ParseGuard()
        : loader(xmlGetExternalEntityLoader()), errorHandler(xmlStructuredError),
          errorContext(xmlStructuredErrorContext)
    {
        xmlSetExternalEntityLoader(refuseExternal);
        xmlSetStructuredErrorFunc(nullptr, ignoreStructuredError);
    }
    ~ParseGuard()
    {
        xmlSetExternalEntityLoader(loader);
        xmlSetStructuredErrorFunc(errorContext, errorHandler);
    }

private:
    xmlExternalEntityLoader loader;
    xmlStructuredErrorFunc errorHandler;
    void *errorContext;
};

bool isWhitespaceOnly(const xmlChar *text)
{
    if (!text)
        return true;
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n')
            return false;
    return true;
}

// Drops whitespace-only text nodes outside xml:space="preserve", iteratively (no recursion).
void dropBlankText(xmlNodePtr root)
{
    xmlNodePtr node = root->children;
    while (node) {
        xmlNodePtr next = nullptr;
        if (node->type == XML_ELEMENT_NODE && node->children) {
            next = node->children;
        } else {
            xmlNodePtr up = node;
            while (up != root && !up->next)
                up = up->parent;
            next = up == root ? nullptr : up->next;
        }
        if (node->type == XML_TEXT_NODE && isWhitespaceOnly(node->content)
            && xmlNodeGetSpacePreserve(node->parent) != 1) {
            xmlUnlinkNode(node);
            xmlFreeNode(node);
        }
        node = next;
    }
}

QString parserMessage(const xmlError *error)
{
    if (!error || !error->message)
        return QStringLiteral("Документ не является правильным XML");
    const QString text = QString::fromUtf8(error->message).trimmed();
    return QStringLiteral("Ошибка XML в строке %1, позиция %2: %3").arg(error->line).arg(error->int2).arg(text);
}

// An element attached to a new place reuses an equal namespace declaration in scope there
// instead of repeating it, and an element in no namespace under a default namespace says so.
void fitNamespace(xmlNodePtr node)
{
    if (node->type != XML_ELEMENT_NODE || !node->parent || node->parent->type != XML_ELEMENT_NODE)
        return;
    if (node->ns) {
        if (node->nsDef != node->ns || node->ns->next)
            return;
        xmlNsPtr outer = xmlSearchNs(node->doc, node->parent, node->ns->prefix);
        if (outer && xmlStrEqual(outer->href, node->ns->href)) {
            xmlNsPtr own = node->nsDef;
            node->nsDef = nullptr;
            node->ns = outer;
            xmlFreeNs(own);
        }
        return;
    }
    xmlNsPtr outerDefault = xmlSearchNs(node->doc, node->parent, nullptr);
    if (outerDefault && outerDefault->href && *outerDefault->href) {
        bool declared = false;
        for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next)
            declared = declared || !ns->prefix;
        if (!declared)
            xmlNewNs(node, reinterpret_cast<const xmlChar *>(""), nullptr);
    }
}

} // namespace

bool XmlNode::isElement() const { return n && n->type == XML_ELEMENT_NODE; }

bool XmlNode::isText() const { return n && (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE); }

QString XmlNode::localName() const { return isElement() ? qs(n->name) : QString(); }

QString XmlNode::prefix() const { return isElement() && n->ns ? qs(n->ns->prefix) : QString(); }

QString XmlNode::qualifiedName() const
{
    const QString p = prefix();
    return p.isEmpty() ? localName() : p + u':' + localName();
}

QString XmlNode::namespaceUri() const { return isElement() && n->ns ? qs(n->ns->href) : QString(); }

QString XmlNode::lookupNamespaceUri(const QString &prefix) const
{
    if (!n)
        return {};
    const QByteArray p = prefix.toUtf8();
    xmlNsPtr ns = xmlSearchNs(n->doc, n, prefix.isEmpty() ? nullptr : xc(p));
    return ns ? qs(ns->href) : QString();
}

QString XmlNode::declaredNamespaceUri(const QString &prefix) const
{
    if (!isElement())
        return {};
    const QByteArray p = prefix.toUtf8();
    for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next) {
        const bool match = prefix.isEmpty() ? ns->prefix == nullptr : (ns->prefix && xmlStrEqual(ns->prefix, xc(p)));
        if (match)
            return qs(ns->href);
    }
    return {};
}

XmlNode XmlNode::parent() const
{
    return n && n->parent && n->parent->type == XML_ELEMENT_NODE ? XmlNode(n->parent) : XmlNode();
}

XmlNode XmlNode::firstChild() const { return XmlNode(n ? n->children : nullptr); }

XmlNode XmlNode::nextSibling() const { return XmlNode(n ? n->next : nullptr); }

QList<XmlNode> XmlNode::children() const
{
    QList<XmlNode> list;
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        list.append(XmlNode(c));
    return list;
}

int XmlNode::childCount() const
{
    int count = 0;
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        ++count;
    return count;
}

QString XmlNode::text() const
{
    if (!n)
        return {};
    if (isText())
        return qs(n->content);
    xmlChar *content = xmlNodeGetContent(n);
    const QString result = qs(content);
    xmlFree(content);
    return result;
}

void XmlNode::setText(const QString &text) const
{
    if (!isElement())
        return;
    while (n->children) {
        xmlNodePtr c = n->children;
        xmlUnlinkNode(c);
        xmlFreeNode(c);
    }
    const QByteArray bytes = text.toUtf8();
    xmlAddChild(n, xmlNewDocText(n->doc, xc(bytes)));
}

bool XmlNode::hasAttribute(const QString &name) const
{
    return isElement() && xmlHasNsProp(n, xc(name.toUtf8()), nullptr);
}

QString XmlNode::attribute(const QString &name) const
{
    if (!isElement())
        return {};
    xmlChar *value = xmlGetNoNsProp(n, xc(name.toUtf8()));
    const QString result = qs(value);
    xmlFree(value);
    return result;
}

void XmlNode::setAttribute(const QString &name, const QString &value) const
{
    if (isElement())
        xmlSetProp(n, xc(name.toUtf8()), xc(value.toUtf8()));
}

void XmlNode::appendChild(XmlNode child) const
{
    if (!n || !child.n)
        return;
    xmlUnlinkNode(child.n);
    xmlAddChild(n, child.n);
    fitNamespace(child.n);
}

void XmlNode::insertBefore(XmlNode child, XmlNode reference) const
{
    if (!reference.n) {
        appendChild(child);
        return;
    }
    if (!n || !child.n || reference.n->parent != n)
        return;
    xmlUnlinkNode(child.n);
    xmlAddPrevSibling(reference.n, child.n);
    fitNamespace(child.n);
}

void XmlNode::insertAfter(XmlNode child, XmlNode reference) const
{
    if (!reference.n) {
        insertBefore(child, firstChild());
        return;
    }
    if (!n || !child.n || reference.n->parent != n)
        return;
    xmlUnlinkNode(child.n);
    xmlAddNextSibling(reference.n, child.n);
    fitNamespace(child.n);
}

void XmlNode::remove()
{
    if (!n)
        return;
    xmlUnlinkNode(n);
    xmlFreeNode(n);
    n = nullptr;
}

QByteArray XmlNode::toUtf8() const
{
    if (!n)
        return {};
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, n->doc, n, 0, 0);
    const QByteArray bytes(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return bytes;
}

void XmlDocument::Free::operator()(_xmlDoc *doc) const { xmlFreeDoc(doc); }

XmlDocument::XmlDocument() : d(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"))) {}

XmlDocument::XmlDocument(_xmlDoc *doc) : d(doc) {}

XmlDocument::~XmlDocument() = default;

XmlDocument::XmlDocument(XmlDocument &&other) noexcept : d(std::move(other.d))
{
    other.d.reset(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0")));
}

XmlDocument &XmlDocument::operator=(XmlDocument &&other) noexcept
{
    d.swap(other.d);
    return *this;
}

XmlDocument XmlDocument::parse(const QByteArray &bytes)
{
    if (bytes.size() > std::numeric_limits<int>::max())
        throw DocumentError(QStringLiteral("Документ слишком велик для разбора"));
    xmlInitParser();
    ParseGuard guard;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        throw DocumentError(QStringLiteral("Недостаточно памяти для разбора XML"));
    // No NOENT (entities stay references), no DTD loading, no HUGE (libxml2's depth and
    // amplification limits stay on). Blank text is dropped afterwards rather than with
    // NOBLANKS, which loses it under xml:space="preserve" too.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()), nullptr, nullptr, options);
    if (!doc || !ctxt->wellFormed) {
        const QString message = parserMessage(xmlCtxtGetLastError(ctxt));
        xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        throw DocumentError(message);
    }
    xmlFreeParserCtxt(ctxt);
    XmlDocument result(doc);
    if (xmlNodePtr root = xmlDocGetRootElement(doc))
        dropBlankText(root);
    return result;
}

XmlNode XmlDocument::documentElement() const { return XmlNode(xmlDocGetRootElement(d.get())); }

void XmlDocument::setDocumentElement(XmlNode element)
{
    if (!element)
        return;
    xmlUnlinkNode(element.raw());
    if (xmlNodePtr old = xmlDocSetRootElement(d.get(), element.raw()); old && old != element.raw())
        xmlFreeNode(old);
}

XmlNode XmlDocument::createElement(const QString &namespaceUri, const QString &qualifiedName)
{
    const qsizetype colon = qualifiedName.indexOf(u':');
    const bool prefixed = colon > 0 && !namespaceUri.isEmpty();
    const QByteArray local = (prefixed ? qualifiedName.mid(colon + 1) : qualifiedName).toUtf8();
    xmlNodePtr node = xmlNewDocNode(d.get(), nullptr, xc(local), nullptr);
    if (!namespaceUri.isEmpty()) {
        const QByteArray prefix = qualifiedName.left(colon).toUtf8();
        xmlNsPtr ns = xmlNewNs(node, xc(namespaceUri.toUtf8()), prefixed ? xc(prefix) : nullptr);
        xmlSetNs(node, ns);
    }
    return XmlNode(node);
}

XmlNode XmlDocument::createText(const QString &text)
{
    return XmlNode(xmlNewDocText(d.get(), xc(text.toUtf8())));
}

XmlNode XmlDocument::importNode(XmlNode node, bool deep)
{
    return node ? XmlNode(xmlDocCopyNode(node.raw(), d.get(), deep ? 1 : 2)) : XmlNode();
}

QByteArray XmlDocument::toUtf8() const
{
    xmlChar *memory = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(d.get(), &memory, &size, "UTF-8", 0);
    const QByteArray bytes(reinterpret_cast<const char *>(memory), size);
    xmlFree(memory);
    return bytes;
}
