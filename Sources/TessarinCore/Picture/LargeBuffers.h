#pragma once

#include <cstddef>
#include <vector>

namespace tessarin {

// Asks the kernel to back a large, not yet touched buffer with huge pages: a 24-megapixel picture in
// floats is 288 MB, and faulting it in page by page costs more than the development itself.
void adviseHugePages(void* data, std::size_t bytes);

// A vector of `count` zeros whose memory was advised before it was first touched.
template <typename T> std::vector<T> largeBuffer(std::size_t count) {
    std::vector<T> buffer;
    buffer.reserve(count);
    adviseHugePages(buffer.data(), count * sizeof(T));
    buffer.resize(count);
    return buffer;
}

} // namespace tessarin
