#include "XmlDom.h"
#include "DocumentError.h"
#include "XmlWindows1251.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <utility>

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
        : m_loader(xmlGetExternalEntityLoader()), m_errorHandler(xmlStructuredError),
          m_errorContext(xmlStructuredErrorContext)
    {
        xmlSetExternalEntityLoader(refuseExternal);
        xmlSetStructuredErrorFunc(nullptr, ignoreStructuredError);
    }
    ~ParseGuard()
    {
        xmlSetExternalEntityLoader(m_loader);
        xmlSetStructuredErrorFunc(m_errorContext, m_errorHandler);
    }

private:
    xmlExternalEntityLoader m_loader;
    xmlStructuredErrorFunc m_errorHandler;
    void *m_errorContext;
};

bool isBlank(const xmlChar *text, int length)
{
    // One test a byte: the four blanks are bits of a mask indexed by the byte.
    constexpr quint64 blanks = (quint64(1) << ' ') | (quint64(1) << '\t') | (quint64(1) << '\r') | (quint64(1) << '\n');
    for (int i = 0; i < length; ++i)
        if (text[i] > ' ' || !((blanks >> text[i]) & 1))
            return false;
    return true;
}

// Whitespace-only text between elements is dropped while the tree is built, so that it costs
// neither memory nor time: blank text that would start a new text node is held back until the next
// node of its parent starts or the parent ends, and is then given to the tree only under
// xml:space="preserve" or when more text of the same node follows. The parser's own callbacks do
// the rest. Entity content parsed on the side (its own parser context) is kept as it comes.
class BlankDropper
{
public:
    void install(xmlParserCtxtPtr ctxt)
    {
        m_document = ctxt;
        ctxt->_private = this;
        xmlSAXHandlerPtr sax = ctxt->sax;
        sax->startElementNs = [](void *c, const xmlChar *localname, const xmlChar *prefix, const xmlChar *uri,
                                 int nbNamespaces, const xmlChar **namespaces, int nbAttributes, int nbDefaulted,
                                 const xmlChar **attributes) {
            if (BlankDropper *dropper = of(c)) {
                dropper->settle(c);
                for (qsizetype i = 0; i < nbAttributes && !dropper->m_spaceDeclared; ++i)
                    dropper->m_spaceDeclared = xmlStrEqual(attributes[i * 5], BAD_CAST "space")
                                               && xmlStrEqual(attributes[i * 5 + 2], XML_XML_NAMESPACE);
            }
            xmlSAX2StartElementNs(c, localname, prefix, uri, nbNamespaces, namespaces, nbAttributes, nbDefaulted,
                                  attributes);
        };
        sax->endElementNs = [](void *c, const xmlChar *localname, const xmlChar *prefix, const xmlChar *uri) {
            settleIn(c);
            xmlSAX2EndElementNs(c, localname, prefix, uri);
        };
        // The same callback for both, as libxml2's own: it then never guesses which blanks are ignorable.
        sax->characters = sax->ignorableWhitespace = [](void *c, const xmlChar *text, int length) {
            BlankDropper *dropper = of(c);
            if (!dropper || !dropper->hold(c, text, length))
                xmlSAX2Characters(c, text, length);
        };
        sax->comment = [](void *c, const xmlChar *value) {
            settleIn(c);
            xmlSAX2Comment(c, value);
        };
        sax->processingInstruction = [](void *c, const xmlChar *target, const xmlChar *data) {
            settleIn(c);
            xmlSAX2ProcessingInstruction(c, target, data);
        };
        sax->reference = [](void *c, const xmlChar *name) {
            settleIn(c);
            xmlSAX2Reference(c, name);
        };
        sax->cdataBlock = [](void *c, const xmlChar *value, int length) {
            settleIn(c);
            xmlSAX2CDataBlock(c, value, length);
        };
    }

private:
    // The dropper of the document's own parse; null for entity content parsed on the side.
    static BlankDropper *of(void *context)
    {
        const auto ctxt = static_cast<xmlParserCtxtPtr>(context);
        auto *dropper = static_cast<BlankDropper *>(ctxt->_private);
        return dropper && dropper->m_document == ctxt ? dropper : nullptr;
    }

    static void settleIn(void *context)
    {
        if (BlankDropper *dropper = of(context))
            dropper->settle(context);
    }

    // Takes text the parser delivers (possibly one of several pieces of one text node); false when
    // it goes to the tree at once.
    bool hold(void *context, const xmlChar *text, int length)
    {
        const auto ctxt = static_cast<xmlParserCtxtPtr>(context);
        if (!ctxt->node)
            return false;
        if (!m_held.empty()) {
            if (isBlank(text, length)) {
                m_held.append(reinterpret_cast<const char *>(text), size_t(length));
                return true;
            }
            giveHeld(context);
            return false;
        }
        // Text that joins the node before it is never the start of a blank text.
        const xmlNodePtr last = ctxt->node->last;
        if ((last && last->type == XML_TEXT_NODE && last->name == xmlStringText) || !isBlank(text, length))
            return false;
        m_held.assign(reinterpret_cast<const char *>(text), size_t(length));
        return true;
    }

    // Another node of the current element starts, or the element ends: the blank text held back
    // is complete; it goes to the tree only where xml:space="preserve" holds (looked up only in a
    // document that has said xml:space at all).
    void settle(void *context)
    {
        if (m_held.empty())
            return;
        const auto ctxt = static_cast<xmlParserCtxtPtr>(context);
        if (m_spaceDeclared && ctxt->node && xmlNodeGetSpacePreserve(ctxt->node) == 1)
            giveHeld(context);
        m_held.clear();
    }

    void giveHeld(void *context)
    {
        const std::string text = std::move(m_held);
        m_held.clear();
        xmlSAX2Characters(context, reinterpret_cast<const xmlChar *>(text.data()), int(text.size()));
    }

    xmlParserCtxtPtr m_document = nullptr;
    std::string m_held;           // blank text held back, not yet in the tree
    bool m_spaceDeclared = false; // an xml:space attribute has been seen
};

// The parser pulls the input through this in pieces; a failure of the source ends the parse
// and is rethrown once the parser has let go.
struct Source {
    const XmlDocument::Reader &read;
    std::exception_ptr failure;
    qint64 total = 0;

    // The buffer is filled whole unless the input ends: libxml2 loses its place when a read
    // that follows a switch of encoding comes back short.
    static int pull(void *context, char *buffer, int length)
    {
        auto *source = static_cast<Source *>(context);
        try {
            int filled = 0;
            while (filled < length) {
                const qint64 got = source->read(buffer + filled, length - filled);
                if (got <= 0)
                    break;
                filled += int(got);
            }
            source->total += filled;
            return filled;
        } catch (...) {
            source->failure = std::current_exception();
            return -1;
        }
    }
};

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

bool XmlNode::isElement() const { return m_n && m_n->type == XML_ELEMENT_NODE; }

bool XmlNode::isText() const { return m_n && (m_n->type == XML_TEXT_NODE || m_n->type == XML_CDATA_SECTION_NODE); }

QString XmlNode::localName() const { return isElement() ? qs(m_n->name) : QString(); }

QString XmlNode::prefix() const { return isElement() && m_n->ns ? qs(m_n->ns->prefix) : QString(); }

QString XmlNode::qualifiedName() const
{
    const QString p = prefix();
    return p.isEmpty() ? localName() : p + u':' + localName();
}

QString XmlNode::namespaceUri() const { return isElement() && m_n->ns ? qs(m_n->ns->href) : QString(); }

QString XmlNode::lookupNamespaceUri(const QString &prefix) const
{
    if (!m_n)
        return {};
    const QByteArray p = prefix.toUtf8();
    xmlNsPtr ns = xmlSearchNs(m_n->doc, m_n, prefix.isEmpty() ? nullptr : xc(p));
    return ns ? qs(ns->href) : QString();
}

QString XmlNode::declaredNamespaceUri(const QString &prefix) const
{
    if (!isElement())
        return {};
    const QByteArray p = prefix.toUtf8();
    for (xmlNsPtr ns = m_n->nsDef; ns; ns = ns->next) {
        const bool match = prefix.isEmpty() ? ns->prefix == nullptr : (ns->prefix && xmlStrEqual(ns->prefix, xc(p)));
        if (match)
            return qs(ns->href);
    }
    return {};
}

XmlNode XmlNode::parent() const
{
    return m_n && m_n->parent && m_n->parent->type == XML_ELEMENT_NODE ? XmlNode(m_n->parent) : XmlNode();
}

XmlNode XmlNode::firstChild() const { return XmlNode(m_n ? m_n->children : nullptr); }

XmlNode XmlNode::nextSibling() const { return XmlNode(m_n ? m_n->next : nullptr); }

QList<XmlNode> XmlNode::children() const
{
    QList<XmlNode> list;
    for (xmlNodePtr c = m_n ? m_n->children : nullptr; c; c = c->next)
        list.append(XmlNode(c));
    return list;
}

int XmlNode::childCount() const
{
    int count = 0;
    for (xmlNodePtr c = m_n ? m_n->children : nullptr; c; c = c->next)
        ++count;
    return count;
}

QString XmlNode::text() const
{
    if (!m_n)
        return {};
    if (isText())
        return qs(m_n->content);
    xmlChar *content = xmlNodeGetContent(m_n);
    QString result = qs(content);
    xmlFree(content);
    return result;
}

void XmlNode::setText(const QString &text) const
{
    if (!isElement())
        return;
    while (m_n->children) {
        xmlNodePtr c = m_n->children;
        xmlUnlinkNode(c);
        xmlFreeNode(c);
    }
    const QByteArray bytes = text.toUtf8();
    xmlAddChild(m_n, xmlNewDocText(m_n->doc, xc(bytes)));
}

bool XmlNode::hasAttribute(const QString &name) const
{
    return isElement() && xmlHasNsProp(m_n, xc(name.toUtf8()), nullptr);
}

QString XmlNode::attribute(const QString &name) const
{
    if (!isElement())
        return {};
    xmlChar *value = xmlGetNoNsProp(m_n, xc(name.toUtf8()));
    QString result = qs(value);
    xmlFree(value);
    return result;
}

void XmlNode::setAttribute(const QString &name, const QString &value) const
{
    if (isElement())
        xmlSetProp(m_n, xc(name.toUtf8()), xc(value.toUtf8()));
}

void XmlNode::removeAttribute(const QString &name) const
{
    if (isElement())
        xmlUnsetProp(m_n, xc(name.toUtf8()));
}

void XmlNode::appendChild(XmlNode child) const
{
    if (!m_n || !child.m_n)
        return;
    xmlUnlinkNode(child.m_n);
    xmlAddChild(m_n, child.m_n);
    fitNamespace(child.m_n);
}

void XmlNode::insertBefore(XmlNode child, XmlNode reference) const
{
    if (!reference.m_n) {
        appendChild(child);
        return;
    }
    if (!m_n || !child.m_n || reference.m_n->parent != m_n)
        return;
    xmlUnlinkNode(child.m_n);
    xmlAddPrevSibling(reference.m_n, child.m_n);
    fitNamespace(child.m_n);
}

void XmlNode::insertAfter(XmlNode child, XmlNode reference) const
{
    if (!reference.m_n) {
        insertBefore(child, firstChild());
        return;
    }
    if (!m_n || !child.m_n || reference.m_n->parent != m_n)
        return;
    xmlUnlinkNode(child.m_n);
    xmlAddNextSibling(reference.m_n, child.m_n);
    fitNamespace(child.m_n);
}

void XmlNode::remove()
{
    if (!m_n)
        return;
    xmlUnlinkNode(m_n);
    xmlFreeNode(m_n);
    m_n = nullptr;
}

QByteArray XmlNode::toUtf8() const
{
    if (!m_n)
        return {};
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, m_n->doc, m_n, 0, 0);
    QByteArray bytes(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return bytes;
}

void XmlDocument::Free::operator()(_xmlDoc *doc) const { xmlFreeDoc(doc); }

XmlDocument::XmlDocument() : m_d(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"))) {}

XmlDocument::XmlDocument(_xmlDoc *doc) : m_d(doc) {}

XmlDocument::~XmlDocument() = default;

XmlDocument::XmlDocument(XmlDocument &&other) noexcept
    : m_d(std::move(other.m_d)), m_parsedUtf8Size(std::exchange(other.m_parsedUtf8Size, 0))
{
    other.m_d.reset(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0")));
}

XmlDocument &XmlDocument::operator=(XmlDocument &&other) noexcept
{
    m_d.swap(other.m_d);
    std::swap(m_parsedUtf8Size, other.m_parsedUtf8Size);
    return *this;
}

XmlDocument XmlDocument::parse(const QByteArray &bytes)
{
    if (bytes.size() > std::numeric_limits<int>::max())
        throw DocumentError(QStringLiteral("Документ слишком велик для разбора"));
    qsizetype offset = 0;
    return parse([&](char *buffer, qint64 length) {
        const qsizetype count = std::min(qsizetype(length), bytes.size() - offset);
        std::memcpy(buffer, bytes.constData() + offset, size_t(count));
        offset += count;
        return qint64(count);
    });
}

XmlDocument XmlDocument::parse(const Reader &read)
{
    xmlInitParser();
    XmlWindows1251::install();
    ParseGuard guard;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        throw DocumentError(QStringLiteral("Недостаточно памяти для разбора XML"));
    BlankDropper dropper;
    dropper.install(ctxt);
    Source source {read, {}};
    // No NOENT (entities stay references), no DTD loading, no HUGE (libxml2's depth and
    // amplification limits stay on). Blank text is dropped by the dropper rather than with
    // NOBLANKS, which loses it under xml:space="preserve" too. Short texts are kept inside their
    // nodes (COMPACT): one allocation fewer for most values of a declaration.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
    xmlDocPtr doc = xmlCtxtReadIO(ctxt, &Source::pull, nullptr, &source, nullptr, nullptr, options);
    if (source.failure) {
        xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        std::rethrow_exception(source.failure);
    }
    if (!doc || !ctxt->wellFormed) {
        const QString message = parserMessage(xmlCtxtGetLastError(ctxt));
        xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        throw DocumentError(message);
    }
    // The parser counts the UTF-8 it went through (after any conversion); the bytes read stand in
    // when it kept no count.
    qint64 utf8Size = source.total;
    if (const xmlParserInputPtr input = ctxt->input)
        utf8Size = std::max(utf8Size, qint64(input->consumed) + (input->cur - input->base));
    xmlFreeParserCtxt(ctxt);
    XmlDocument parsed(doc);
    parsed.m_parsedUtf8Size = utf8Size;
    return parsed;
}

XmlNode XmlDocument::documentElement() const { return XmlNode(xmlDocGetRootElement(m_d.get())); }

void XmlDocument::setDocumentElement(XmlNode element)
{
    if (!element)
        return;
    xmlUnlinkNode(element.raw());
    if (xmlNodePtr old = xmlDocSetRootElement(m_d.get(), element.raw()); old && old != element.raw())
        xmlFreeNode(old);
}

XmlNode XmlDocument::createElement(const QString &namespaceUri, const QString &qualifiedName)
{
    const qsizetype colon = qualifiedName.indexOf(u':');
    const bool prefixed = colon > 0 && !namespaceUri.isEmpty();
    const QByteArray local = (prefixed ? qualifiedName.mid(colon + 1) : qualifiedName).toUtf8();
    xmlNodePtr node = xmlNewDocNode(m_d.get(), nullptr, xc(local), nullptr);
    if (!namespaceUri.isEmpty()) {
        const QByteArray prefix = qualifiedName.left(colon).toUtf8();
        xmlNsPtr ns = xmlNewNs(node, xc(namespaceUri.toUtf8()), prefixed ? xc(prefix) : nullptr);
        xmlSetNs(node, ns);
    }
    return XmlNode(node);
}

XmlNode XmlDocument::createText(const QString &text)
{
    return XmlNode(xmlNewDocText(m_d.get(), xc(text.toUtf8())));
}

XmlNode XmlDocument::importNode(XmlNode node, bool deep)
{
    return node ? XmlNode(xmlDocCopyNode(node.raw(), m_d.get(), deep ? 1 : 2)) : XmlNode();
}

void XmlDocument::replaceNode(XmlNode old, XmlNode replacement)
{
    if (old && replacement && old.raw()->doc == m_d.get() && replacement.raw()->doc == m_d.get())
        xmlReplaceNode(old.raw(), replacement.raw());
}

void XmlDocument::writeStandalone(XmlNode node, const Writer &write)
{
    static const char declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (!node) {
        write(declaration, qsizetype(sizeof declaration - 1));
        return;
    }
    xmlDocPtr doc = node.raw()->doc;
    // A document declared XHTML would be written as XHTML; a document of its own has no such
    // declaration, so the node is written from a copy there.
    if (const xmlDtdPtr dtd = xmlGetIntSubset(doc); dtd && xmlIsXHTML(dtd->SystemID, dtd->ExternalID)) {
        XmlDocument own;
        own.setDocumentElement(own.importNode(node));
        writeStandalone(own.documentElement(), write);
        return;
    }
    write(declaration, qsizetype(sizeof declaration - 1));
    const auto pass = [](void *context, const char *buffer, int length) {
        (*static_cast<const Writer *>(context))(buffer, length);
        return length;
    };
    // The tree holds UTF-8 already: written without an encoder, its characters as they are
    // (the encoding named to the writer keeps them from becoming character references).
    xmlOutputBufferPtr out = xmlOutputBufferCreateIO(pass, nullptr, const_cast<Writer *>(&write), nullptr);
    if (!out)
        throw DocumentError(QStringLiteral("Недостаточно памяти для записи XML"));
    // Attribute values keep their characters only in a document whose encoding is named; a
    // document of its own is written with that of its output.
    const xmlChar *encoding = doc->encoding;
    doc->encoding = reinterpret_cast<const xmlChar *>("UTF-8");
    xmlNodeDumpOutput(out, doc, node.raw(), 0, 0, "UTF-8");
    doc->encoding = encoding;
    const bool failed = xmlOutputBufferClose(out) < 0;
    if (failed)
        throw DocumentError(QStringLiteral("Не удалось записать XML"));
    write("\n", 1);
}

QByteArray XmlDocument::toUtf8() const
{
    xmlChar *memory = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(m_d.get(), &memory, &size, "UTF-8", 0);
    QByteArray bytes(reinterpret_cast<const char *>(memory), size);
    xmlFree(memory);
    return bytes;
}
