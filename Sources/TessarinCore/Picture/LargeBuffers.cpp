#include "TessarinCore/Picture/LargeBuffers.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <mutex>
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

namespace {

constexpr int heldAtTop = 64 << 20;

} // namespace

void holdFreedPictureMemoryBriefly() {
    mallopt(M_ARENA_MAX, 2);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, heldAtTop);
}

void releaseFreedMemory() {
    malloc_trim(0);
    // malloc_trim gives back the top of the main heap only; the top of a thread's arena goes back
    // when a large block is freed there with the top above the trim threshold, and under the 64 MB
    // held it stays. For the time of one such free the threshold is a page.
    static std::mutex lowered;
    const std::lock_guard hold(lowered);
    mallopt(M_TRIM_THRESHOLD, 4096);
    void* volatile block = std::malloc(256 << 10);
    std::free(block);
    mallopt(M_TRIM_THRESHOLD, heldAtTop);
}

} // namespace tessarin
