/*
 * Finds the byte offset in the original UTF-8 text where a signature can be inserted as the last
 * child of the signed element. splice_point checks the declaration and the root, trims trailing
 * blanks, then hands one offset to end_tags_before. That function recurses up the parent chain
 * first, so the outermost end tag, last in the text, is matched first. Each matched tag moves the
 * offset left to its "<", ending on the signed element's own end tag.
 */
#include "splice.h"

#include <string.h>

static const char utf8Declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

static int is_blank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/* Whether the text before *end is the end tag of node ("</" qname, blanks, ">"); moves *end to
 * its "<". */
static int end_tag_before(const unsigned char *xml, size_t *end, xmlNodePtr node)
{
    size_t e = *end;
    if (e == 0 || xml[e - 1] != '>')
        return 0;
    --e;
    while (e > 0 && is_blank(xml[e - 1]))
        --e;
    size_t nameLength = strlen((const char *)node->name);
    size_t prefixLength = node->ns && node->ns->prefix ? strlen((const char *)node->ns->prefix) : 0;
    size_t qnameLength = nameLength + (prefixLength ? prefixLength + 1 : 0);
    /* Leaves room for "</" before the qualified name, so start - 1 and start - 2 below stay inside
       the text. */
    if (e < qnameLength + 2)
        return 0;
    size_t start = e - qnameLength;
    if (memcmp(xml + e - nameLength, node->name, nameLength) != 0)
        return 0;
    if (prefixLength
        && (memcmp(xml + start, node->ns->prefix, prefixLength) != 0 || xml[start + prefixLength] != ':'))
        return 0;
    if (xml[start - 1] != '/' || xml[start - 2] != '<')
        return 0;
    *end = start - 2;
    return 1;
}

/* Reads the end tags of node's ancestors (outermost last in the text) and then node's own. */
static int end_tags_before(const unsigned char *xml, size_t *end, xmlNodePtr node)
{
    /* Any following sibling means more than end tags follows this node in the text, so there is no
       splice point. */
    if (node->next)
        return 0;
    if (node->parent && node->parent->type == XML_ELEMENT_NODE && !end_tags_before(xml, end, node->parent))
        return 0;
    return end_tag_before(xml, end, node);
}

int splice_point(const unsigned char *xml, size_t length, xmlDocPtr doc, xmlNodePtr signedNode, size_t *at)
{
    size_t declarationLength = sizeof utf8Declaration - 1;
    if (length < declarationLength || memcmp(xml, utf8Declaration, declarationLength) != 0)
        return 0;
    if (!xmlDocGetRootElement(doc))
        return 0;
    size_t end = length;
    while (end > 0 && is_blank(xml[end - 1]))
        --end;
    if (!end_tags_before(xml, &end, signedNode))
        return 0;
    *at = end;
    return 1;
}
