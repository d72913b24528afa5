#include "HugePages.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::uintptr_t huge = std::uintptr_t(2) * 1024 * 1024;

// Advises the whole 2 MiB pages of [start, start + size).
void adviseRange(std::uintptr_t start, std::uintptr_t size)
{
    const std::uintptr_t begin = (start + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (start + size) & ~(huge - 1);
    if (end > begin)
        (void)madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE); // only a hint
}

} // namespace

void HugePages::advise(QByteArray &buffer)
{
    if (std::uintptr_t(buffer.capacity()) >= 2 * huge)
        adviseRange(reinterpret_cast<std::uintptr_t>(buffer.data()), std::uintptr_t(buffer.capacity()));
}

void HugePages::adviseHeap(qint64 bytes)
{
    if (bytes < 2 * qint64(huge))
        return;
    const int room = int(std::min<qint64>(bytes, INT_MAX / 2));
    if (!mallopt(M_TOP_PAD, room) || !mallopt(M_TRIM_THRESHOLD, room))
        return;
    // One allocation just past the free top of the heap makes it grow, by the room besides.
    const std::size_t top = mallinfo2().keepcost;
    void *probe = std::malloc(top + 64);
    const auto start = reinterpret_cast<std::uintptr_t>(probe);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::free(probe);
    if (probe && end > start)
        adviseRange(start, std::min<std::uintptr_t>(end - start, std::uintptr_t(room)));
}
