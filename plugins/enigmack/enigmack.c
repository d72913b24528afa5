/* Reference device library (libenigmack.so): a soft token is "plugged in"
 * while its folder exists. */
#include "softtoken.h"

#include <stdio.h>

#define EXPORT __attribute__((visibility("default")))

/* deviceId: the 16-hex-digit key serial as a 64-bit number, least significant
 * byte first. Returns a handle, or a negative value when no such token is present. */
EXPORT int32_t OpenDevice(const uint8_t *deviceId)
{
    static int32_t lastHandle = 0;
    if (!deviceId)
        return -1;
    char upper[17], lower[17];
    for (int i = 0; i < 8; ++i) {
        snprintf(upper + 2 * i, 3, "%02X", deviceId[7 - i]);
        snprintf(lower + 2 * i, 3, "%02x", deviceId[7 - i]);
    }
    if (!softtoken_present(upper) && !softtoken_present(lower))
        return -1;
    if (lastHandle == INT32_MAX)
        lastHandle = 0;
    return ++lastHandle;
}

EXPORT int32_t CloseDevice(int32_t handle)
{
    return handle > 0 ? 0 : -1;
}
