/*
 * Checks whether a signing device is present by opening and then closing it through a device
 * library held in a function-local static. A library that fails to load is never stored, so the
 * next check tries to load it again. The loaded library stays until unloadDeviceLibrary resets it.
 */
#include "KeyPresence.h"

#include "document/DocumentError.h"
#include "document/SignComponents.h"
#include "document/ResultStatus.h"

#include <memory>

namespace KeyPresence {

namespace {

constexpr int noLibrary = -5;
constexpr int noDevice = -6;
constexpr int accessError = -7;

std::unique_ptr<DeviceLibrary> &library()
{
    static std::unique_ptr<DeviceLibrary> loaded;
    return loaded;
}

} // namespace

ResultStatus check(const QString &keySerial)
{
    auto &device = library();
    if (!device) {
        // The library is loaded into a candidate first, so that a failed load leaves the stored
        // pointer null.
        auto candidate = std::make_unique<DeviceLibrary>();
        if (!candidate->isLoaded())
            return {noLibrary, QString()};
        device = std::move(candidate);
    }
    try {
        const int handle = device->openDevice(DeviceLibrary::deviceId(keySerial));
        if (handle < 0)
            return {noDevice, keySerial};
        device->closeDevice(handle);
        return {};
    } catch (const DocumentError &e) {
        return {accessError, e.message()};
    }
}

void unloadDeviceLibrary()
{
    library().reset();
}

} // namespace KeyPresence
