/* A signing library for tests: reports success and gives back the text of
 * VORLENT_STUB_SIGNED_OUTPUT (empty when unset) instead of a signed document. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

__attribute__((visibility("default"))) int32_t SignXML(const uint8_t *input, int32_t inputLength,
                                                       const uint16_t *docId, const uint16_t *keySerial,
                                                       uint8_t *output, int32_t *outLength)
{
    (void)input;
    (void)inputLength;
    (void)docId;
    (void)keySerial;
    const char *text = getenv("VORLENT_STUB_SIGNED_OUTPUT");
    const size_t length = text ? strlen(text) : 0;
    if (!output || !outLength || length > (size_t)*outLength)
        return 13;
    memcpy(output, text ? text : "", length);
    *outLength = (int32_t)length;
    return 0;
}
