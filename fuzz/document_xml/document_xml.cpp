// An outgoing document read from XML bytes as the client reads a file: classification, the
// reader of its kind, and the envelope built from it.
#include "FuzzDocument.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzDocument::readAndEnvelope(FuzzInput::bytes(data, size));
    return 0;
}
