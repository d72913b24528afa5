#pragma once
#include <QString>

struct ResultStatus;

// Whether the signing device whose serial the server gave at login is plugged in, asked of
// the device library beside the executable. The library is loaded by the first check that
// finds it and kept until unloadDeviceLibrary(); a check that does not find it tries again.
namespace KeyPresence {

// 0 when the device is present; otherwise the code and the text that follows its message:
// -5 (no library), -6 (no device; the key serial), -7 (the error, e.g. a malformed serial).
ResultStatus check(const QString &keySerial);

// Called when the main window closes.
void unloadDeviceLibrary();

} // namespace KeyPresence
