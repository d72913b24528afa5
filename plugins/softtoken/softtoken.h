/* Soft signing token shared by the reference signing components.
 * A token is the folder $VORLENT_TOKENS/<serial> (default: the user's data
 * folder, vorlent/tokens) holding key.pem (EC P-256 private key) and cert.pem. */
#ifndef VORLENT_SOFTTOKEN_H
#define VORLENT_SOFTTOKEN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes shared with the client's result-code table. */
enum {
    ST_OK = 0,
    ST_UNKNOWN = 1,
    ST_KEY_NOT_FOUND = 3,
    ST_PRIVATE_KEY = 4,
    ST_CERT_FORMAT = 6,
    ST_XML_PARSE = 7,
    ST_XML_BUILD = 8,
    ST_XML_STRUCTURE = 9,
    ST_SIGN = 10,
    ST_BUFFER_TOO_SMALL = 13,
    ST_BAD_ARGUMENTS = -4
};

/* Folder of the token with this serial (malloc'd), or NULL when the serial is
 * not a plain name (letters and digits only) or no base folder is known. */
char *softtoken_folder(const char *serial);

/* 1 when the token folder exists. */
int softtoken_present(const char *serial);

/* Signs the element whose ID or Id attribute equals id with an enveloped
 * signature (ECDSA P-256, SHA-256) and returns the whole document as UTF-8
 * in *out (free with softtoken_free). */
int softtoken_sign(const unsigned char *xml, size_t length, const char *id, const char *serial,
                   unsigned char **out, size_t *outLength);

/* Takes the signed document piece by piece as it is written; returns 0 to go on. */
typedef int (*softtoken_write_fn)(void *context, const char *bytes, size_t length);

/* The same signing, the document written through write instead of collected in memory:
 * the tree is parsed once, signed and written without a copy of its text. */
int softtoken_sign_to(const unsigned char *xml, size_t length, const char *id, const char *serial,
                      softtoken_write_fn write, void *context);

void softtoken_free(void *p);

/* UTF-16 (native order, NUL-terminated) to UTF-8, malloc'd; NULL for NULL or bad input. */
char *softtoken_utf16_to_utf8(const uint16_t *text);
/* UTF-8 of given length to NUL-terminated UTF-16, malloc'd; NULL on bad input. */
uint16_t *softtoken_utf8_to_utf16(const unsigned char *text, size_t length);

#ifdef __cplusplus
}
#endif

#endif
