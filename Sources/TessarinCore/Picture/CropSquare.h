#pragma once

#include <optional>

namespace tessarin {

class Picture;

// The square crop of an object, in pixels of its preview (top-left corner, y down).
struct CropSquare {
    double x = 0;
    double y = 0;
    double size = 0;

    bool operator==(const CropSquare&) const = default;

    // The picture cut to the rectangle (widened to whole pixels); where the rectangle reaches
    // outside, the picture drawn onto a white ground of the rectangle's size. Nothing when the
    // rectangle is under one pixel wide or high or misses the picture.
    static std::optional<Picture> cut(const Picture& picture, double x, double y, double width,
                                      double height);
};

} // namespace tessarin
