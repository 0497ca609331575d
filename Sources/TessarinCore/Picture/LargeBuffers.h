#pragma once

#include <cstddef>
#include <vector>

namespace tessarin {

// Asks the kernel to back a large, not yet touched buffer with huge pages: a 24-megapixel picture in
// floats is 288 MB, and faulting it in page by page costs more than the development itself.
void adviseHugePages(void* data, std::size_t bytes);

// Picture work runs on many threads; glibc gives each thread an arena of its own that keeps what is
// freed in it, and keeps buffers under its moving mmap threshold (up to 32 MB) there as well, so a walk
// through a few dozen photographs left the process holding three times what it used. Two arenas and
// a fixed 4 MB threshold hand freed pictures back. Call first thing in main, before any thread starts.
void holdFreedPictureMemoryBriefly();

// A vector of `count` zeros whose memory was advised before it was first touched.
template <typename T> std::vector<T> largeBuffer(std::size_t count) {
    std::vector<T> buffer;
    buffer.reserve(count);
    adviseHugePages(buffer.data(), count * sizeof(T));
    buffer.resize(count);
    return buffer;
}

} // namespace tessarin
