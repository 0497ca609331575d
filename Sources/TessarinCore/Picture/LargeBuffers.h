#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessarin {

// Asks the kernel to back a large, not yet touched buffer with huge pages: a 24-megapixel picture in
// floats is 288 MB, and faulting it in page by page costs more than the development itself.
void adviseHugePages(void* data, std::size_t bytes);

// Picture work runs on many threads; glibc gives each thread an arena of its own that keeps what is
// freed in it, and keeps buffers under its moving mmap threshold (up to 32 MB) there as well, so a walk
// through a few dozen photographs left the process holding three times what it used. Two arenas and
// a fixed 4 MB threshold hand freed pictures back. Fixing that threshold also fixes the heap's trim
// threshold at 128 KB, which gave back and faulted in again the small texts of every grid read (a
// third of its time); it is held at glibc's own ceiling for it instead, 64 MB an arena. Call first
// thing in main, before any thread starts.
void holdFreedPictureMemoryBriefly();

// Hands the pages freed in every arena back to the system, after large pictures were let go: glibc
// returns only what lies at the top of a heap by itself.
void releaseFreedMemory();

// Leaves the new elements of a growing vector unset instead of zeroing them, for buffers that are
// written in full right after they are made: zeroing 288 MB of floats first is a pass over memory
// on one thread before the (parallel) writer starts. Values given explicitly are still stored.
template <typename T> struct UnsetAllocator : std::allocator<T> {
    using value_type = T;
    UnsetAllocator() = default;
    template <typename U> UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <typename U> struct rebind { using other = UnsetAllocator<U>; };
    template <typename U> void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

template <typename T, typename U> bool operator==(const UnsetAllocator<T>&, const UnsetAllocator<U>&) {
    return true;
}

// A vector of `count` unset values whose memory was advised before it was first touched: the caller
// writes every one of them.
template <typename T> std::vector<T, UnsetAllocator<T>> largeBuffer(std::size_t count) {
    std::vector<T, UnsetAllocator<T>> buffer;
    buffer.reserve(count);
    adviseHugePages(buffer.data(), count * sizeof(T));
    buffer.resize(count);
    return buffer;
}

} // namespace tessarin
