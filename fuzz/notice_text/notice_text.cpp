// The text notices: the bytes as text (windows-1251), its lines, and the fixed-position
// records of codes 75 and 76 read from them.
#include "FuzzInput.h"
#include "FuzzNotice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzInput::bytes(data, size);
    (void)NoticeReader::lines(NoticeReader::streamToText(bytes));
    FuzzNotice::readAndShow(75, bytes);
    FuzzNotice::readAndShow(76, bytes);
    return 0;
}
