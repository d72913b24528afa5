// The simulator's first look at an upload: archive, XML, envelope, kind and signature. The
// first line names the kind the upload declares; the rest is the stored archive.
#include "FuzzInput.h"
#include "UploadInspection.h"

#include <QDateTime>
#include <QTimeZone>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [kind, archive] = FuzzInput::firstLine(FuzzInput::bytes(data, size));
    const QDateTime now(QDate(2026, 12, 16), QTime(10, 20, 30), QTimeZone::utc());
    const Intake intake = inspectUpload(archive, QString::fromUtf8(kind), QStringLiteral("2900000000000101"), now,
                                        4 * 1024 * 1024);
    (void)intake.accepted();
    return 0;
}
