/*
 * Completes an enveloped ECDSA signature that xmlsec's template calls have already laid out. The
 * reference digest comes from streaming the exclusive canonical form of the signed element, minus
 * the Signature, into SHA-256. That digest goes into DigestValue as base64, and xmlsec writes the
 * key information. Only then is the canonical SignedInfo signed. The signature is written as
 * fixed-width r and s. DigestValue must be filled before the signing step, because it lies inside
 * SignedInfo and its text is part of what gets signed.
 */
#include "signature.h"

#include "canonical.h"
#include "softtoken.h"

#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <xmlsec/base64.h>
#include <xmlsec/buffer.h>
#include <xmlsec/crypto.h>
#include <xmlsec/strings.h>
#include <xmlsec/xmltree.h>

/* Room for the largest ECDSA signature (P-521): DER form, and r and s of 66 bytes each. */
enum { MAX_DER_SIGNATURE = 160,
       MAX_HALF = 66 };

/* Adapts the canonicaliser's sink to an OpenSSL digest context. Returning 1 makes the
   canonicaliser mark itself failed and stop passing chunks. */
static int digest_piece(void *context, const unsigned char *bytes, size_t length)
{
    return EVP_DigestUpdate(context, bytes, length) == 1 ? 0 : 1;
}

/* Does the same as digest_piece, but for a DigestSign context, so the SignedInfo bytes are signed
   as they stream. */
static int sign_piece(void *context, const unsigned char *bytes, size_t length)
{
    return EVP_DigestSignUpdate(context, bytes, length) == 1 ? 0 : 1;
}

/* Base64 in xmlsec's own lines into the empty template element. */
static int put_base64(xmlNodePtr node, const unsigned char *bytes, size_t length)
{
    xmlSecBuffer buffer;
    /* The buffer keeps its own copy of the bytes and is finalised on every path below. */
    if (xmlSecBufferInitialize(&buffer, (xmlSecSize)length) < 0)
        return -1;
    int result = xmlSecBufferSetData(&buffer, bytes, (xmlSecSize)length);
    if (result >= 0)
        result = xmlSecBufferBase64NodeContentWrite(&buffer, node, xmlSecBase64GetDefaultLineSize());
    xmlSecBufferFinalize(&buffer);
    return result < 0 ? -1 : 0;
}

/* The enveloped reference: SHA-256 of the exclusive canonical form of the signed element
 * without the signature, streamed from the canonicaliser into the digest. */
static int reference_digest(xmlNodePtr sig, unsigned char *digest, unsigned int *length)
{
    EVP_MD_CTX *md = EVP_MD_CTX_new();
    /* The rest of the document is checked first, so a digest is refused wherever libxml2's
       canonicaliser would refuse the whole document. sig->parent is the signed element, and sig is
       passed as omit, which leaves the enveloped Signature out. */
    const int ok = md && EVP_DigestInit_ex(md, EVP_sha256(), NULL) == 1
                   && canonical_rest_acceptable(sig->doc, sig->parent) == 0
                   && canonical_subtree(sig->parent, sig, digest_piece, md) == 0
                   && EVP_DigestFinal_ex(md, digest, length) == 1;
    EVP_MD_CTX_free(md);
    return ok ? 0 : -1;
}

/* ECDSA-SHA256 over the canonical SignedInfo, as XML signatures carry it: r then s, each as
 * long as the key's order. */
static int signed_info_value(xmlNodePtr signedInfo, EVP_PKEY *key, unsigned char *value, size_t *length)
{
    /* Gives the byte length of one half, rounded up. For example, P-256 gives (256+7)/8 = 32, and
       P-521 gives (521+7)/8 = 66, which equals MAX_HALF. */
    const int half = (EVP_PKEY_get_bits(key) + 7) / 8;
    unsigned char der[MAX_DER_SIGNATURE];
    size_t derLength = 0;
    EVP_MD_CTX *md = EVP_MD_CTX_new();
    /* The first DigestSignFinal with a NULL buffer only reports the maximum DER length. That
       length is checked against der before the second call writes into it. */
    int ok = md && half > 0 && half <= MAX_HALF && EVP_PKEY_get_size(key) <= MAX_DER_SIGNATURE
             && EVP_DigestSignInit(md, NULL, EVP_sha256(), NULL, key) == 1
             && canonical_subtree(signedInfo, NULL, sign_piece, md) == 0
             && EVP_DigestSignFinal(md, NULL, &derLength) == 1 && derLength <= sizeof der
             && EVP_DigestSignFinal(md, der, &derLength) == 1;
    EVP_MD_CTX_free(md);
    const unsigned char *next = der;
    /* The DER SEQUENCE of r and s is parsed back into its two numbers. */
    ECDSA_SIG *signature = ok ? d2i_ECDSA_SIG(NULL, &next, (long)derLength) : NULL;
    /* BN_bn2binpad left-pads each number with zeros to exactly half bytes and fails if it does not
       fit. For P-256 the value is therefore always 64 bytes: 32 for r, then 32 for s. */
    ok = signature && BN_bn2binpad(ECDSA_SIG_get0_r(signature), value, half) == half
         && BN_bn2binpad(ECDSA_SIG_get0_s(signature), value + half, half) == half;
    ECDSA_SIG_free(signature);
    *length = ok ? 2 * (size_t)half : 0;
    return ok ? 0 : -1;
}

int signature_complete(xmlNodePtr sig, xmlSecKeyPtr key, xmlSecKeyInfoCtxPtr keyInfoWriter)
{
    /* xmlSecFindChild looks only at direct children, so each node must sit where xmlsec's template
       put it. */
    xmlNodePtr signedInfo = xmlSecFindChild(sig, xmlSecNodeSignedInfo, xmlSecDSigNs);
    xmlNodePtr reference = signedInfo ? xmlSecFindChild(signedInfo, xmlSecNodeReference, xmlSecDSigNs) : NULL;
    xmlNodePtr digestValue = reference ? xmlSecFindChild(reference, xmlSecNodeDigestValue, xmlSecDSigNs) : NULL;
    xmlNodePtr signatureValue = xmlSecFindChild(sig, xmlSecNodeSignatureValue, xmlSecDSigNs);
    xmlNodePtr keyInfo = xmlSecFindChild(sig, xmlSecNodeKeyInfo, xmlSecDSigNs);
    xmlSecKeyDataPtr keyValue = key ? xmlSecKeyGetValue(key) : NULL;
    /* The signed element must be a real element, because both the digest and the canonical walk
       start from it. Only an ECDSA key yields a key that signed_info_value can handle. */
    if (!digestValue || !signatureValue || !keyInfo || !sig->parent || sig->parent->type != XML_ELEMENT_NODE
        || !keyValue || !xmlSecKeyDataCheckId(keyValue, xmlSecOpenSSLKeyDataEcdsaId))
        return ST_SIGN;
    EVP_PKEY *privateKey = xmlSecOpenSSLKeyDataEcdsaGetEvp(keyValue);
    if (!privateKey)
        return ST_SIGN;

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (reference_digest(sig, digest, &digestLength) < 0)
        return ST_SIGN;
    /* DigestValue is written here, before SignedInfo is canonicalised below, because its text is
       inside SignedInfo. */
    if (put_base64(digestValue, digest, digestLength) < 0 || xmlSecKeyInfoNodeWrite(keyInfo, key, keyInfoWriter) < 0)
        return ST_SIGN;
    /* Sized for r and s of up to 66 bytes each. */
    unsigned char value[2 * MAX_HALF];
    size_t valueLength = 0;
    if (signed_info_value(signedInfo, privateKey, value, &valueLength) < 0
        || put_base64(signatureValue, value, valueLength) < 0)
        return ST_SIGN;
    return ST_OK;
}
