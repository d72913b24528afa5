// Control logs: the input is the content of a notice's "NoticeInfo" in the customs-service
// namespace (the entries and their fields), read as the rejection and remarks windows do, and
// the same content as the record of a preliminary-information error list.
#include "FuzzDocument.h"
#include "FuzzInput.h"
#include "notices/ControlLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml = "<NoticeInfo xmlns=\"http://customs.zotra.example/CustomsService\">"
                           + FuzzInput::bytes(data, size) + "</NoticeInfo>";
    const std::optional<XmlDocument> doc = FuzzDocument::parsed(xml);
    if (!doc)
        return 0;
    const XmlNode info = doc->documentElement();
    for (const QList<ControlLogRow> &rows : {ControlLog::read(info), ControlLog::readEpiErrors(info)})
        for (const ControlLogRow &row : rows)
            (void)(row.errType.size() + row.errDescription.size() + row.errNo);
    return 0;
}
