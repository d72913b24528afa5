#include "HugePages.h"

#include <cstdint>
#include <sys/mman.h>

void HugePages::advise(QByteArray &buffer)
{
    constexpr std::uintptr_t huge = std::uintptr_t(2) * 1024 * 1024;
    if (std::uintptr_t(buffer.capacity()) < 2 * huge)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t begin = (start + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (start + std::uintptr_t(buffer.capacity())) & ~(huge - 1);
    if (end > begin)
        (void)madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE); // only a hint
}
