/* Reference signing library: the file that CryptoXMLPath names. */
#include "softtoken.h"

#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

/* The caller's buffer; total counts every byte, also those that did not fit. */
struct target {
    uint8_t *bytes;
    size_t capacity;
    size_t total;
};

static int copy_piece(void *context, const char *bytes, size_t length)
{
    struct target *t = context;
    if (t->total <= t->capacity && length <= t->capacity - t->total)
        memcpy(t->bytes + t->total, bytes, length);
    t->total += length;
    return 0;
}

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
    /* Written straight into the caller's buffer; past its end only counted, for the size needed. */
    struct target t = {output, (size_t)*outLength, 0};
    int32_t code = softtoken_sign_to(input, (size_t)inputLength, id, serial, copy_piece, &t);
    if (code == ST_OK) {
        if (t.total > t.capacity)
            code = ST_BUFFER_TOO_SMALL;
        *outLength = t.total > (size_t)INT32_MAX ? INT32_MAX : (int32_t)t.total;
    }
    free(id);
    free(serial);
    return code;
}
