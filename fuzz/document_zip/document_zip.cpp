// An outgoing document that comes as a ZIP archive: the first entry unpacked both ways the
// client does, then read as a document.
#include "FuzzDocument.h"
#include "FuzzInput.h"
#include "document/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr qint64 limit = 4 * 1024 * 1024; // a bomb must be refused, not allocated
    const QByteArray archive = FuzzInput::bytes(data, size);
    try {
        QBuffer streamed;
        streamed.open(QIODevice::WriteOnly);
        (void)unzipFirstTo(archive, streamed, limit);
        if (const std::optional<QByteArray> first = unzipFirst(archive, limit))
            FuzzDocument::readAndEnvelope(*first);
    } catch (const std::exception &) {
    }
    return 0;
}
