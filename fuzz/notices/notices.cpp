// Every notice kind with a viewer: the first byte picks the file-type code (its low bits) and
// whether the rest is the whole file or, wrapped, the content of the SOAP body, so that
// mutations reach the readings' paths at once.
#include "FuzzInput.h"
#include "FuzzNotice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const QList<int> codes = NoticeReader::viewerCodes();
    const int code = codes[(data[0] & 0x7F) % codes.size()];
    const QByteArray rest = FuzzInput::bytes(data + 1, size - 1);
    if (data[0] & 0x80)
        FuzzNotice::readAndShow(code, "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>" + rest
                                          + "</s:Body></s:Envelope>");
    else
        FuzzNotice::readAndShow(code, rest);
    return 0;
}
