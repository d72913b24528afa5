/* Reference signing library: the file that CryptoXMLPath names. */
#include "softtoken.h"

#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

/* docId and keySerial are UTF-16 text; keySerial may be null. On entry *outLength
 * is the buffer size, on return the bytes written (or needed, with code 13). */
EXPORT int32_t SignXML(const uint8_t *input, int32_t inputLength, const uint16_t *docId, const uint16_t *keySerial,
                       uint8_t *output, int32_t *outLength)
{
    if (!input || inputLength < 0 || !docId || !output || !outLength || *outLength < 0)
        return ST_BAD_ARGUMENTS;
    char *id = softtoken_utf16_to_utf8(docId);
    char *serial = softtoken_utf16_to_utf8(keySerial);
    if (!id || (keySerial && !serial)) {
        free(id);
        free(serial);
        return ST_BAD_ARGUMENTS;
    }
    unsigned char *signedXml = NULL;
    size_t size = 0;
    int32_t code = softtoken_sign(input, (size_t)inputLength, id, serial, &signedXml, &size);
    if (code == ST_OK) {
        if (size > (size_t)*outLength) {
            code = ST_BUFFER_TOO_SMALL;
        } else {
            memcpy(output, signedXml, size);
        }
        *outLength = size > (size_t)INT32_MAX ? INT32_MAX : (int32_t)size;
    }
    softtoken_free(signedXml);
    free(id);
    free(serial);
    return code;
}
