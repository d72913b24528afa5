#include "canonical.h"

#include <libxml/uri.h>

#include <stdlib.h>
#include <string.h>

/* Output is handed on in chunks of this size; attributes and namespaces of an element up to
 * this count are sorted on the stack. */
enum { CHUNK_SIZE = 64 * 1024,
       INLINE_ATTRIBUTES = 16 };

/* A namespace an output ancestor (or the element itself) has put in force. */
struct rendered {
    const xmlChar *prefix;
    const xmlChar *href;
};

struct canon {
    canonical_sink_fn sink;
    void *context;
    unsigned char *bytes;
    size_t used;
    int failed;
    struct rendered *stack;
    size_t depth;
    size_t capacity;
    xmlNodePtr omit;
    const xmlChar *acceptedHref;
};

/* Replacement texts and the per-byte tables of the three escaping rules (text, attribute value,
 * processing instruction); STOP marks the terminating NUL. */
enum { AMP = 1,
       LT,
       GT,
       QUOT,
       TAB,
       LF,
       CR,
       STOP };
static const char *const replacements[] = {"", "&amp;", "&lt;", "&gt;", "&quot;", "&#x9;", "&#xA;", "&#xD;"};
static const size_t replacementLengths[] = {0, 5, 4, 4, 6, 5, 5, 5};
static const unsigned char textEscapes[256] = {[0] = STOP, ['&'] = AMP, ['<'] = LT, ['>'] = GT, ['\r'] = CR};
static const unsigned char attributeEscapes[256] = {[0] = STOP, ['&'] = AMP, ['<'] = LT, ['"'] = QUOT, ['\t'] = TAB, ['\n'] = LF, ['\r'] = CR};
static const unsigned char instructionEscapes[256] = {[0] = STOP, ['\r'] = CR};

static void flush(struct canon *c)
{
    if (c->used > 0 && !c->failed && c->sink(c->context, c->bytes, c->used) != 0)
        c->failed = 1;
    c->used = 0;
}

static void put(struct canon *c, const void *bytes, size_t length)
{
    if (length > CHUNK_SIZE - c->used) {
        flush(c);
        if (length >= CHUNK_SIZE) {
            if (!c->failed && c->sink(c->context, bytes, length) != 0)
                c->failed = 1;
            return;
        }
    }
    memcpy(c->bytes + c->used, bytes, length);
    c->used += length;
}

static void put_string(struct canon *c, const xmlChar *text)
{
    put(c, text, strlen((const char *)text));
}

static void put_escaped(struct canon *c, const xmlChar *text, const unsigned char *escapes)
{
    const xmlChar *run = text;
    for (;; ++text) {
        const unsigned char kind = escapes[*text];
        if (kind == 0)
            continue;
        put(c, run, (size_t)(text - run));
        if (kind == STOP)
            return;
        put(c, replacements[kind], replacementLengths[kind]);
        run = text + 1;
    }
}

static int has_prefix(const xmlNs *ns)
{
    return ns && ns->prefix && *ns->prefix;
}

static void put_qualified_name(struct canon *c, const xmlNs *ns, const xmlChar *name)
{
    if (has_prefix(ns)) {
        put_string(c, ns->prefix);
        put(c, ":", 1);
    }
    put_string(c, name);
}

/* libxml2's string equality for prefixes and URIs: NULL equals "". */
static int same_text(const xmlChar *a, const xmlChar *b)
{
    if (a == b)
        return 1;
    if (!a)
        return *b == 0;
    if (!b)
        return *a == 0;
    return strcmp((const char *)a, (const char *)b) == 0;
}

static int is_xml_namespace(const xmlNs *ns)
{
    return xmlStrEqual(ns->prefix, BAD_CAST "xml") && xmlStrEqual(ns->href, XML_XML_NAMESPACE);
}

/* The nearest namespace in force with the same prefix decides; with none, only xmlns="" is. */
static int already_rendered(const struct canon *c, const xmlChar *prefix, const xmlChar *href)
{
    for (size_t i = c->depth; i-- > 0;)
        if (same_text(prefix, c->stack[i].prefix))
            return same_text(href, c->stack[i].href);
    return same_text(prefix, NULL) && same_text(href, NULL);
}

static void push(struct canon *c, const xmlNs *ns)
{
    if (c->depth == c->capacity) {
        const size_t capacity = c->capacity ? 2 * c->capacity : 32;
        struct rendered *grown = realloc(c->stack, capacity * sizeof *grown);
        if (!grown) {
            c->failed = 1;
            return;
        }
        c->stack = grown;
        c->capacity = capacity;
    }
    c->stack[c->depth].prefix = ns->prefix;
    c->stack[c->depth].href = ns->href;
    ++c->depth;
}

/* The canonical form is undefined for relative namespace URIs: libxml2 refuses a URI without a
 * scheme. The last URI accepted is remembered: documents repeat theirs. */
static int absolute_namespaces(xmlNodePtr element, const xmlChar **accepted)
{
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next) {
        if (!ns->href || !*ns->href || (*accepted && xmlStrEqual(ns->href, *accepted)))
            continue;
        xmlURIPtr uri = xmlParseURI((const char *)ns->href);
        const int absolute = uri && uri->scheme && *uri->scheme;
        xmlFreeURI(uri);
        if (!absolute)
            return 0;
        *accepted = ns->href;
    }
    return 1;
}

/* Node kinds libxml2's canonicaliser refuses wherever they are in the document. */
static int refused_kind(xmlElementType type)
{
    return type == XML_ENTITY_REF_NODE || type == XML_ENTITY_NODE || type == XML_ATTRIBUTE_NODE
           || type == XML_NAMESPACE_DECL;
}

/* Attribute order: no namespace first, then by namespace URI, then by local name. */
static int attribute_before(const xmlAttr *a, const xmlAttr *b)
{
    if (a->ns != b->ns) {
        if (!a->ns || !b->ns)
            return a->ns == NULL;
        const int byUri = xmlStrcmp(a->ns->href, b->ns->href);
        if (byUri != 0)
            return byUri < 0;
    }
    return xmlStrcmp(a->name, b->name) < 0;
}

static void insert_attribute(xmlAttrPtr *sorted, size_t count, xmlAttrPtr a)
{
    size_t at = count;
    while (at > 0 && attribute_before(a, sorted[at - 1])) {
        sorted[at] = sorted[at - 1];
        --at;
    }
    sorted[at] = a;
}

static void insert_namespace(const xmlNs **sorted, size_t count, const xmlNs *ns)
{
    size_t at = count;
    while (at > 0 && xmlStrcmp(ns->prefix, sorted[at - 1]->prefix) < 0) {
        sorted[at] = sorted[at - 1];
        --at;
    }
    sorted[at] = ns;
}

static void put_namespace(struct canon *c, const xmlNs *ns)
{
    if (ns->prefix) {
        put(c, " xmlns:", 7);
        put_string(c, ns->prefix);
        put(c, "=\"", 2);
    } else {
        put(c, " xmlns=\"", 8);
    }
    if (ns->href)
        put_string(c, ns->href);
    put(c, "\"", 1);
}

static void put_attribute(struct canon *c, xmlAttrPtr a)
{
    put(c, " ", 1);
    put_qualified_name(c, a->ns, a->name);
    put(c, "=\"", 2);
    xmlNodePtr value = a->children;
    if (value && value->type == XML_TEXT_NODE && !value->next) {
        if (value->content)
            put_escaped(c, value->content, attributeEscapes);
    } else if (value) {
        /* Entity references in the value: their text, as libxml2 reads it. */
        xmlChar *text = xmlNodeListGetString(a->doc, value, 1);
        if (text)
            put_escaped(c, text, attributeEscapes);
        xmlFree(text);
    }
    put(c, "\"", 1);
}

/* Namespaces and attributes of an element start tag, in libxml2's exclusive rules: a namespace is
 * written where the element or one of its attributes uses it and no output ancestor has it in
 * force already. */
static int put_start_tag_rest(struct canon *c, xmlNodePtr e, const xmlNs *inScopeDefault)
{
    size_t attributeCount = 0;
    for (xmlAttrPtr a = e->properties; a; a = a->next)
        ++attributeCount;
    xmlAttrPtr inlineAttributes[INLINE_ATTRIBUTES];
    const xmlNs *inlineNamespaces[INLINE_ATTRIBUTES + 1];
    xmlAttrPtr *attributes = inlineAttributes;
    const xmlNs **namespaces = inlineNamespaces;
    if (attributeCount > INLINE_ATTRIBUTES) {
        attributes = malloc(attributeCount * sizeof *attributes);
        namespaces = malloc((attributeCount + 1) * sizeof *namespaces);
        if (!attributes || !namespaces) {
            free(attributes);
            free(namespaces);
            return -1;
        }
    }

    /* An element without namespace uses the default one in force: an xmlns="" of its own or
     * none at all. */
    size_t namespaceCount = 0;
    const xmlNs *own = e->ns ? e->ns : inScopeDefault;
    if (own && !is_xml_namespace(own)) {
        if (!already_rendered(c, own->prefix, own->href))
            insert_namespace(namespaces, namespaceCount++, own);
        push(c, own);
    }
    size_t sortedCount = 0;
    for (xmlAttrPtr a = e->properties; a; a = a->next) {
        insert_attribute(attributes, sortedCount++, a);
        if (!a->ns || is_xml_namespace(a->ns))
            continue;
        const int rendered = already_rendered(c, a->ns->prefix, a->ns->href);
        push(c, a->ns);
        if (!rendered)
            insert_namespace(namespaces, namespaceCount++, a->ns);
    }
    for (size_t i = 0; i < namespaceCount; ++i)
        put_namespace(c, namespaces[i]);
    for (size_t i = 0; i < sortedCount; ++i)
        put_attribute(c, attributes[i]);

    if (attributes != inlineAttributes) {
        free(attributes);
        free(namespaces);
    }
    return 0;
}

static int put_element(struct canon *c, xmlNodePtr e, const xmlNs *inScopeDefault)
{
    if (!absolute_namespaces(e, &c->acceptedHref))
        return -1;
    for (xmlNsPtr ns = e->nsDef; ns; ns = ns->next)
        if (!ns->prefix)
            inScopeDefault = ns;
    const size_t depth = c->depth;
    put(c, "<", 1);
    put_qualified_name(c, e->ns, e->name);
    if (put_start_tag_rest(c, e, inScopeDefault) < 0)
        return -1;
    put(c, ">", 1);

    for (xmlNodePtr n = e->children; n; n = n->next) {
        switch (n->type) {
        case XML_ELEMENT_NODE:
            if (n != c->omit && put_element(c, n, inScopeDefault) < 0)
                return -1;
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (n->content)
                put_escaped(c, n->content, textEscapes);
            break;
        case XML_PI_NODE:
            put(c, "<?", 2);
            put_string(c, n->name);
            if (n->content && *n->content) {
                put(c, " ", 1);
                put_escaped(c, n->content, instructionEscapes);
            }
            put(c, "?>", 2);
            break;
        default:
            if (refused_kind(n->type))
                return -1;
            break; /* comments, XInclude marks */
        }
    }

    put(c, "</", 2);
    put_qualified_name(c, e->ns, e->name);
    put(c, ">", 1);
    c->depth = depth;
    return c->failed ? -1 : 0;
}

int canonical_subtree(xmlNodePtr apex, xmlNodePtr omit, canonical_sink_fn sink, void *context)
{
    if (!apex || apex->type != XML_ELEMENT_NODE || !sink)
        return -1;
    struct canon c = {sink, context, malloc(CHUNK_SIZE), 0, 0, NULL, 0, 0, omit, NULL};
    if (!c.bytes)
        return -1;
    /* Where the element has no namespace, the default namespace in force there decides whether
     * xmlns="" is written; below the apex it is followed as the walk goes. */
    const xmlNs *inScopeDefault = apex->parent && apex->parent->type == XML_ELEMENT_NODE
                                      ? xmlSearchNs(apex->doc, apex->parent, NULL)
                                      : NULL;
    int result = put_element(&c, apex, inScopeDefault);
    if (result == 0)
        flush(&c);
    if (c.failed)
        result = -1;
    free(c.bytes);
    free(c.stack);
    return result;
}

static int rest_acceptable(xmlNodePtr node, xmlNodePtr apex, const xmlChar **accepted)
{
    for (; node; node = node->next) {
        if (refused_kind(node->type))
            return -1;
        if (node->type == XML_ELEMENT_NODE && node != apex
            && (!absolute_namespaces(node, accepted) || rest_acceptable(node->children, apex, accepted) < 0))
            return -1;
    }
    return 0;
}

int canonical_rest_acceptable(xmlDocPtr doc, xmlNodePtr apex)
{
    const xmlChar *accepted = NULL;
    return doc ? rest_acceptable(doc->children, apex, &accepted) : -1;
}
