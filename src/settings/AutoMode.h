#pragma once

// Values of the "AutoMode" setting; other values are read as written and compared with these.
namespace AutoMode {
constexpr int noDownload = 0; // no notice download; outbox files are still offered in the sending dialog
constexpr int download = 1;   // notices are downloaded, outbox files offered in the sending dialog
constexpr int unattended = 2; // as download, but outbox files go without the dialog and no message box is shown
} // namespace AutoMode
