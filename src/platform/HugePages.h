#pragma once
#include <QByteArray>

namespace HugePages {

// Asks the kernel to back the room of a large buffer about to be filled with 2 MiB pages where it
// leaves that to the program (its default): a whole document written into 4 KiB pages costs a
// page fault every 4 KiB. Small buffers and kernels without such pages are left as they are.
void advise(QByteArray &buffer);

} // namespace HugePages
