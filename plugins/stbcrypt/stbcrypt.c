/* Reference signed-XML server (libstbcrypt.so): the signing method of the
 * server with its arguments, as a plain C function, and the matching free. */
#include "softtoken.h"

#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

enum { CALL_OK = 0,
       CALL_FAILED = 1 };
enum { SIGN_ENVELOPED_MODE = 13 };

/* text, keySerial and ids are UTF-16; *signedText is allocated here and released
 * with SignedXml_Free. The return value is the status of the call itself; the
 * signing result goes to *resultCode. */
EXPORT int32_t SignedXml_Sign(const uint16_t *text, const uint16_t *keySerial, const uint16_t *const *ids,
                              int32_t idCount, int32_t mode, uint16_t **signedText, int32_t *resultCode)
{
    if (!signedText || !resultCode)
        return CALL_FAILED;
    *signedText = NULL;
    if (!text || !ids || idCount < 1 || !ids[0] || mode != SIGN_ENVELOPED_MODE) {
        *resultCode = ST_BAD_ARGUMENTS;
        return CALL_OK;
    }
    char *xml = softtoken_utf16_to_utf8(text);
    char *id = softtoken_utf16_to_utf8(ids[0]);
    char *serial = softtoken_utf16_to_utf8(keySerial);
    if (!xml || !id) {
        *resultCode = ST_XML_PARSE;
    } else {
        unsigned char *out = NULL;
        size_t size = 0;
        *resultCode = softtoken_sign((const unsigned char *)xml, strlen(xml), id, serial, &out, &size);
        if (*resultCode == ST_OK && !(*signedText = softtoken_utf8_to_utf16(out, size)))
            *resultCode = ST_XML_BUILD;
        softtoken_free(out);
    }
    free(xml);
    free(id);
    free(serial);
    return CALL_OK;
}

EXPORT void SignedXml_Free(void *p)
{
    free(p);
}
