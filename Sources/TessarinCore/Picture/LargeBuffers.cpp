#include "TessarinCore/Picture/LargeBuffers.h"

#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>

namespace tessarin {

void adviseHugePages(void* data, std::size_t bytes) {
    constexpr std::uintptr_t hugePage = 2 << 20;
    if (!data || bytes < 2 * hugePage)
        return;
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + hugePage - 1) & ~(hugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(hugePage - 1);
    // Advice only: where the kernel declines, the buffer simply keeps ordinary pages.
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

void holdFreedPictureMemoryBriefly() {
    mallopt(M_ARENA_MAX, 2);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

void releaseFreedMemory() {
    malloc_trim(0);
}

} // namespace tessarin
