/* Exclusive XML canonicalisation (without comments) of one element's subtree: what libxml2's
 * canonicaliser renders for the node set of a same-document reference with the enveloped
 * signature left out, written into one buffer that passes full chunks on. */
#ifndef VORLENT_CANONICAL_H
#define VORLENT_CANONICAL_H

#include <libxml/tree.h>

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Receives the canonical text chunk by chunk; returns 0 to go on. */
typedef int (*canonical_sink_fn)(void *context, const unsigned char *bytes, size_t length);

/* Writes the canonical form of apex and its descendants, without comments and without the
 * subtree at omit (may be NULL). Returns 0, or -1 when libxml2's canonicaliser fails on the
 * subtree too (a relative namespace URI, an entity reference) or the sink refuses. */
int canonical_subtree(xmlNodePtr apex, xmlNodePtr omit, canonical_sink_fn sink, void *context);

/* 0 when the nodes of the document outside the subtree at apex would not fail libxml2's
 * canonicaliser, which looks at every node of the document whatever it renders; -1 otherwise. */
int canonical_rest_acceptable(xmlDocPtr doc, xmlNodePtr apex);

#ifdef __cplusplus
}
#endif

#endif
