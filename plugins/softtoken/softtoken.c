/*
 * Signs XML with a soft token, which is a folder per key serial holding cert.pem and key.pem under
 * a base directory chosen from the environment. softtoken_sign_to parses the text from memory and
 * finds the element whose ID or Id attribute matches. It registers that attribute as an XML ID and
 * appends xmlsec's enveloped-signature template. It then loads the key and certificate, has
 * signature_complete fill the template, and streams the result to the caller's write callback.
 * softtoken_sign gathers that stream into one heap buffer. The UTF-16/UTF-8 converters serve
 * callers that pass UTF-16 text. xmlsec is set up once per process before the first signature.
 */
#include "softtoken.h"

#include "signature.h"
#include "splice.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlsave.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Returns a malloc'd concatenation that the caller frees, or NULL when allocation fails; both
   arguments must be non-null. */
static char *join(const char *a, const char *b)
{
    size_t la = strlen(a), lb = strlen(b);
    char *r = malloc(la + lb + 1);
    if (!r)
        return NULL;
    memcpy(r, a, la);
    memcpy(r + la, b, lb + 1);
    return r;
}

/* Accepts 1 to 64 ASCII letters and digits. Because no slash or dot can pass, the serial always
   names a direct child of the tokens base. */
static int plain_serial(const char *serial)
{
    size_t n = serial ? strlen(serial) : 0;
    if (n == 0 || n > 64)
        return 0;
    for (size_t i = 0; i < n; ++i) {
        char c = serial[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return 0;
    }
    return 1;
}

/* VORLENT_TOKENS is used as given, else XDG_DATA_HOME with /vorlent/tokens, else HOME with
   /.local/share/vorlent/tokens. Empty values are skipped, and the result is NULL when none is set.
   join(env, "") makes a heap copy so the caller can always free. */
static char *tokens_base(void)
{
    const char *env = getenv("VORLENT_TOKENS");
    if (env && *env)
        return join(env, "");
    const char *data = getenv("XDG_DATA_HOME");
    if (data && *data)
        return join(data, "/vorlent/tokens");
    const char *home = getenv("HOME");
    if (home && *home)
        return join(home, "/.local/share/vorlent/tokens");
    return NULL;
}

/* For example, serial ABC1 with only HOME=/h set gives /h/.local/share/vorlent/tokens/ABC1. The
   result is NULL for a serial that plain_serial rejects or when there is no base. */
char *softtoken_folder(const char *serial)
{
    if (!plain_serial(serial))
        return NULL;
    char *base = tokens_base();
    if (!base)
        return NULL;
    char *withSlash = join(base, "/");
    free(base);
    if (!withSlash)
        return NULL;
    char *folder = join(withSlash, serial);
    free(withSlash);
    return folder;
}

/* stat follows symbolic links, and a NULL path counts as absent, so callers can pass
   softtoken_folder's result unchecked. */
static int is_dir(const char *path)
{
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

static int is_file(const char *path)
{
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

/* Presence means only that the folder exists; its key files are looked at when signing. */
int softtoken_present(const char *serial)
{
    char *folder = softtoken_folder(serial);
    int present = is_dir(folder);
    free(folder);
    return present;
}

void softtoken_free(void *p)
{
    free(p);
}

/* xmlsec and its OpenSSL back end are set up once per process and stay. */
static pthread_once_t initOnce = PTHREAD_ONCE_INIT;
/* Stays -1 when any setup step fails. pthread_once never retries, so every later signature then
   returns ST_UNKNOWN. */
static int initResult = -1;

static void init_xmlsec(void)
{
    xmlInitParser();
    /* The components report through result codes, not on standard error. */
    xmlSecErrorsDefaultCallbackEnableOutput(0);
    if (xmlSecInit() < 0)
        return;
    /* xmlSecCheckVersion returns 1 only when the loaded library matches the headers. */
    if (xmlSecCheckVersion() != 1 || xmlSecCryptoAppInit(NULL) < 0 || xmlSecCryptoInit() < 0)
        return;
    initResult = 0;
}

/* Searches depth-first in document order and returns the first match. Only attributes without a
   namespace named ID or Id count, and values are compared with entity references substituted.
   Recursion depth follows element nesting. */
static xmlAttrPtr find_id(xmlNodePtr node, const xmlChar *id)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        for (xmlAttrPtr a = node->properties; a; a = a->next) {
            if (a->ns || !(xmlStrEqual(a->name, BAD_CAST "ID") || xmlStrEqual(a->name, BAD_CAST "Id")))
                continue;
            xmlChar *value = xmlNodeListGetString(node->doc, a->children, 1);
            int match = value && xmlStrEqual(value, id);
            xmlFree(value);
            if (match)
                return a;
        }
        xmlAttrPtr inChild = find_id(node->children, id);
        if (inChild)
            return inChild;
    }
    return NULL;
}

/* The Signature is added as the last child of the signed element, as signature_complete expects.
   Its reference is "#id", with the enveloped transform first and exclusive canonicalisation
   second. KeyInfo carries the serial as KeyName and an empty X509Certificate for xmlsec to fill.
   On a later failure the half-built template stays in the document and is freed with it. */
static xmlNodePtr add_signature_template(xmlDocPtr doc, xmlNodePtr signedNode, const char *id, const char *serial)
{
    xmlNodePtr sig = xmlSecTmplSignatureCreate(doc, xmlSecTransformExclC14NId, xmlSecTransformEcdsaSha256Id, NULL);
    if (!sig)
        return NULL;
    xmlAddChild(signedNode, sig);
    char *uri = join("#", id);
    xmlNodePtr ref = uri ? xmlSecTmplSignatureAddReference(sig, xmlSecTransformSha256Id, NULL, BAD_CAST uri, NULL) : NULL;
    free(uri);
    if (!ref || !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId)
        || !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformExclC14NId))
        return NULL;
    xmlNodePtr keyInfo = xmlSecTmplSignatureEnsureKeyInfo(sig, NULL);
    if (!keyInfo || !xmlSecTmplKeyInfoAddKeyName(keyInfo, BAD_CAST serial))
        return NULL;
    xmlNodePtr x509 = xmlSecTmplKeyInfoAddX509Data(keyInfo);
    if (!x509 || !xmlSecTmplX509DataAddCertificate(x509))
        return NULL;
    return sig;
}

/* Checks in order: a missing cert.pem gives ST_KEY_NOT_FOUND, a missing or unreadable key.pem
   gives ST_PRIVATE_KEY, and a certificate that fails to load gives ST_CERT_FORMAT. A loaded key
   stays in ctx->signKey and goes when the context is destroyed. */
static int load_key(xmlSecDSigCtxPtr ctx, const char *folder, const char *serial)
{
    char *certFile = join(folder, "/cert.pem");
    char *keyFile = join(folder, "/key.pem");
    int code = ST_OK;
    if (!certFile || !keyFile)
        code = ST_UNKNOWN;
    else if (!is_file(certFile))
        code = ST_KEY_NOT_FOUND;
    else if (!is_file(keyFile))
        code = ST_PRIVATE_KEY;
    else if (!(ctx->signKey = xmlSecCryptoAppKeyLoad(keyFile, xmlSecKeyDataFormatPem, NULL, NULL, NULL)))
        code = ST_PRIVATE_KEY;
    else if (xmlSecCryptoAppKeyCertLoad(ctx->signKey, certFile, xmlSecKeyDataFormatPem) < 0)
        code = ST_CERT_FORMAT;
    else if (xmlSecKeySetName(ctx->signKey, BAD_CAST serial) < 0)
        code = ST_UNKNOWN;
    free(certFile);
    free(keyFile);
    return code;
}

struct memory_input {
    const unsigned char *next;
    size_t left;
};

/* Feeds xmlReadIO from memory, at most length bytes per call. Returning 0 once everything is
   handed out ends the parse, and a negative request is treated as 0. */
static int read_piece(void *context, char *buffer, int length)
{
    struct memory_input *in = context;
    size_t count = length < 0 ? 0 : (size_t)length;
    if (count > in->left)
        count = in->left;
    memcpy(buffer, in->next, count);
    in->next += count;
    in->left -= count;
    return (int)count;
}

struct writer {
    softtoken_write_fn write;
    void *context;
    int failed;
};

/* Passes pieces on to the caller's sink. After the first refusal every later piece is dropped and
   -1 is returned, which makes libxml2's save stop. */
static int write_piece(void *context, const char *bytes, int length)
{
    struct writer *w = context;
    if (length > 0 && !w->failed && w->write(w->context, bytes, (size_t)length) != 0)
        w->failed = 1;
    return w->failed ? -1 : length;
}

/* The signed document, straight to the receiver: the text as given with the signature's text
 * inserted where it can be, otherwise written whole as xmlDocDumpMemoryEnc(doc, .., "UTF-8")
 * writes it. */
static int write_signed(const unsigned char *xml, size_t length, xmlDocPtr doc, xmlNodePtr sig,
                        softtoken_write_fn write, void *context)
{
    struct writer w = {write, context, 0};
    size_t at = 0;
    /* When splice_point gives a position, the original text up to it is written unchanged, then
       the serialised Signature, then the rest. Otherwise the whole document is serialised. */
    int inPlace = splice_point(xml, length, doc, sig->parent, &at);
    if (inPlace)
        write_piece(&w, (const char *)xml, (int)at);
    xmlSaveCtxtPtr save = xmlSaveToIO(write_piece, NULL, &w, "UTF-8", 0);
    /* xmlSaveTree writes only the Signature subtree, while xmlSaveDoc writes the whole document
       with its declaration. */
    int failed = !save || (inPlace ? xmlSaveTree(save, sig) : xmlSaveDoc(save, doc)) < 0;
    /* Closing flushes what libxml2 still holds, so a refusal there also counts as failure. */
    if (save && xmlSaveClose(save) < 0)
        failed = 1;
    if (inPlace && !failed)
        write_piece(&w, (const char *)xml + at, (int)(length - at));
    return failed || w.failed ? ST_XML_BUILD : ST_OK;
}

int softtoken_sign_to(const unsigned char *xml, size_t length, const char *id, const char *serial,
                      softtoken_write_fn write, void *context)
{
    /* The length is capped because read_piece, write_piece and write_signed work in int. */
    if (!xml || !id || !write || length > (size_t)INT32_MAX)
        return ST_BAD_ARGUMENTS;
    pthread_once(&initOnce, init_xmlsec);
    if (initResult < 0)
        return ST_UNKNOWN;

    /* A bad serial or a missing base makes folder NULL. is_dir(NULL) is 0, so both cases report
       ST_KEY_NOT_FOUND. */
    char *folder = softtoken_folder(serial);
    if (!is_dir(folder)) {
        free(folder);
        return ST_KEY_NOT_FOUND;
    }

    int code = ST_OK;
    xmlDocPtr doc = NULL;
    xmlSecDSigCtxPtr ctx = NULL;
    /* No network, no entity expansion, no external DTD: the text is data. It is read where it
     * lies, in pieces, rather than copied whole into the parser first; short texts stay inside
     * their nodes (only the signature, built afresh, is changed). */
    struct memory_input in = {xml, length};
    /* Empty input is refused before parsing. A parsed document without a root element is also
       ST_XML_PARSE, and it is freed at done. */
    if (length == 0
        || !(doc = xmlReadIO(read_piece, NULL, &in, NULL, "UTF-8",
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT))
        || !xmlDocGetRootElement(doc)) {
        code = ST_XML_PARSE;
        goto done;
    }
    xmlAttrPtr idAttr = find_id(xmlDocGetRootElement(doc), BAD_CAST id);
    if (!idAttr) {
        code = ST_XML_STRUCTURE;
        goto done;
    }
    /* The attribute becomes an XML ID so that the reference "#id" finds it. */
    if (!xmlAddID(NULL, doc, BAD_CAST id, idAttr) && xmlGetID(doc, BAD_CAST id) != idAttr) {
        code = ST_XML_STRUCTURE;
        goto done;
    }
    xmlNodePtr sig = add_signature_template(doc, idAttr->parent, id, serial);
    if (!sig) {
        code = ST_XML_BUILD;
        goto done;
    }
    if (!(ctx = xmlSecDSigCtxCreate(NULL))) {
        code = ST_UNKNOWN;
        goto done;
    }
    if ((code = load_key(ctx, folder, serial)) != ST_OK)
        goto done;
    /* xmlsec's template, key and key information; the digest and the signature value are made
     * here, without xmlsec's node-set machinery. */
    if ((code = signature_complete(sig, ctx->signKey, &ctx->keyInfoWriteCtx)) != ST_OK)
        goto done;
    code = write_signed(xml, length, doc, sig, write, context);

/* This is the one exit after parsing. Destroying the context also releases the key that load_key
   put there. */
done:
    if (ctx)
        xmlSecDSigCtxDestroy(ctx);
    if (doc)
        xmlFreeDoc(doc);
    free(folder);
    return code;
}

struct growing {
    unsigned char *bytes;
    size_t length;
    size_t capacity;
    int outOfMemory;
};

static int append_piece(void *context, const char *bytes, size_t length)
{
    struct growing *g = context;
    /* Capacity starts at 65536 and doubles until the piece fits. For example, 60000 bytes held
       plus a 10000-byte piece needs 70000, which gives 131072. */
    if (g->length + length > g->capacity) {
        size_t capacity = g->capacity ? g->capacity : 65536;
        while (capacity < g->length + length)
            capacity *= 2;
        unsigned char *grown = realloc(g->bytes, capacity);
        if (!grown) {
            g->outOfMemory = 1;
            /* Returning 1 makes the writer stop forwarding. outOfMemory then turns whatever code
               comes back into ST_UNKNOWN. */
            return 1;
        }
        g->bytes = grown;
        g->capacity = capacity;
    }
    memcpy(g->bytes + g->length, bytes, length);
    g->length += length;
    return 0;
}

int softtoken_sign(const unsigned char *xml, size_t length, const char *id, const char *serial,
                   unsigned char **out, size_t *outLength)
{
    /* The outputs are cleared first, so every failure leaves the caller with NULL and 0. */
    if (!xml || !id || !out || !outLength || length > (size_t)INT32_MAX)
        return ST_BAD_ARGUMENTS;
    *out = NULL;
    *outLength = 0;
    struct growing g = {NULL, 0, 0, 0};
    int code = softtoken_sign_to(xml, length, id, serial, append_piece, &g);
    if (g.outOfMemory)
        code = ST_UNKNOWN;
    else if (code == ST_OK && g.length == 0)
        code = ST_XML_BUILD;
    if (code != ST_OK) {
        free(g.bytes);
        return code;
    }
    *out = g.bytes;
    *outLength = g.length;
    return ST_OK;
}

/* Reads zero-terminated UTF-16 and returns malloc'd UTF-8, or NULL for a NULL input, a lone
   surrogate or an allocation failure. For example, the pair D83D DE00 becomes 0x1F600 and then F0
   9F 98 80. */
char *softtoken_utf16_to_utf8(const uint16_t *text)
{
    if (!text)
        return NULL;
    size_t n = 0;
    while (text[n])
        ++n;
    /* One unit needs at most 3 bytes, and a surrogate pair (two units) needs 4, so n*3 always
       suffices. */
    char *r = malloc(n * 3 + 1);
    if (!r)
        return NULL;
    size_t o = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            free(r);
            return NULL;
        }
        if (c < 0x80) {
            r[o++] = (char)c;
        } else if (c < 0x800) {
            r[o++] = (char)(0xC0 | (c >> 6));
            r[o++] = (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            r[o++] = (char)(0xE0 | (c >> 12));
            r[o++] = (char)(0x80 | ((c >> 6) & 0x3F));
            r[o++] = (char)(0x80 | (c & 0x3F));
        } else {
            r[o++] = (char)(0xF0 | (c >> 18));
            r[o++] = (char)(0x80 | ((c >> 12) & 0x3F));
            r[o++] = (char)(0x80 | ((c >> 6) & 0x3F));
            r[o++] = (char)(0x80 | (c & 0x3F));
        }
    }
    r[o] = 0;
    return r;
}

uint16_t *softtoken_utf8_to_utf16(const unsigned char *s, size_t length)
{
    uint16_t *r = malloc((length + 1) * sizeof(uint16_t));
    if (!r)
        return NULL;
    size_t o = 0;
    for (size_t i = 0; i < length;) {
        uint32_t c = s[i];
        /* The lead byte gives the count of continuation bytes. 9 marks a lead that cannot start a
           sequence, such as a stray continuation byte or 0xF8 and above. */
        size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1
                                  : (c & 0xF0) == 0xE0   ? 2
                                  : (c & 0xF8) == 0xF0   ? 3
                                                         : 9;
        /* For a multi-byte lead, every continuation byte must lie before length. */
        if (extra == 9 || i + extra >= length) {
            free(r);
            return NULL;
        }
        /* Keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for four.
           For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. */
        if (extra > 0)
            c &= 0x3F >> extra;
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                free(r);
                return NULL;
            }
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        i += extra + 1;
        /* Values above 0xFFFF become a surrogate pair, as 0x1F600 becomes D83D DE00. A 4-byte
           sequence yields 2 units, so length+1 units always suffice. */
        if (c >= 0x10000) {
            c -= 0x10000;
            r[o++] = (uint16_t)(0xD800 + (c >> 10));
            r[o++] = (uint16_t)(0xDC00 + (c & 0x3FF));
        } else {
            r[o++] = (uint16_t)c;
        }
    }
    r[o] = 0;
    return r;
}
