/* Where a signature added as the last child of the signed element can go into the text the tree
 * was read from, so that the signed document is that text with the signature's text inserted:
 * the rest need not be written again, and it keeps every byte it was given. */
#ifndef VORLENT_SPLICE_H
#define VORLENT_SPLICE_H

#include <libxml/tree.h>

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The offset in xml (the UTF-8 text doc was parsed from) of the end tag of signedNode, when only
 * end tags follow it: signedNode and each of its ancestors is the last node of its parent and
 * nothing but blanks follows the document element. The text must begin with the declaration
 * libxml2 writes for UTF-8, so that what it says stays true. Returns 1 and sets *at, or 0 when
 * the signature cannot be placed so. */
int splice_point(const unsigned char *xml, size_t length, xmlDocPtr doc, xmlNodePtr signedNode, size_t *at);

#ifdef __cplusplus
}
#endif

#endif
