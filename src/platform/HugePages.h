#pragma once
#include <QByteArray>

namespace HugePages {

// Asks the kernel to back the room of a large buffer about to be filled with 2 MiB pages where it
// leaves that to the program (its default): a whole document written into 4 KiB pages costs a
// page fault every 4 KiB. Small buffers and kernels without such pages are left as they are.
void advise(QByteArray &buffer);

// The same for the heap that a structure of about `bytes`, built next from many small allocations
// (a parsed tree), will take: the heap grows by that room at once, keeps it when memory is freed,
// and the room is advised. For a program that builds one such structure; a hint, never an error.
void adviseHeap(qint64 bytes);

} // namespace HugePages
