#include "TessarinCore/Picture/PictureThreads.h"

#include "TessarinCore/Picture/VipsSupport.h"

namespace tessarin {

namespace {

thread_local int threadLimit = 0; // none

} // namespace

PictureThreadLimit::PictureThreadLimit(int threads) : kept_(threadLimit) {
    threadLimit = threads > 0 ? threads : 0;
}

PictureThreadLimit::~PictureThreadLimit() {
    threadLimit = kept_;
}

namespace detail {

vips::VImage withThreadLimit(const vips::VImage& image) {
    if (threadLimit <= 0)
        return image;
    // A copy, so that an image the operation cache still holds keeps its own metadata.
    vips::VImage limited = image.copy();
    limited.set(VIPS_META_CONCURRENCY, threadLimit);
    return limited;
}

} // namespace detail

} // namespace tessarin
