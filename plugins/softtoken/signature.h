/* Completes the enveloped signature template that xmlsec's template calls build: the reference
 * digest, the key information and the signature value, each written as xmlsec writes it. */
#ifndef VORLENT_SIGNATURE_H
#define VORLENT_SIGNATURE_H

#include <libxml/tree.h>
#include <xmlsec/keyinfo.h>
#include <xmlsec/keys.h>

#ifdef __cplusplus
extern "C" {
#endif

/* sig is the Signature element, last child of the element its one reference names. key must
 * hold an EC private key. Returns ST_OK or ST_SIGN. */
int signature_complete(xmlNodePtr sig, xmlSecKeyPtr key, xmlSecKeyInfoCtxPtr keyInfoWriter);

#ifdef __cplusplus
}
#endif

#endif
