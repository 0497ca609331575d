#pragma once

namespace tessarin::Straighten {

struct FullSize {
    // Multiplies a length on the turned preview into pixels of the full-size original.
    double factor = 1;
    // Longest side of the turned original's bounding box, in pixels.
    double longestSide = 0;
};

// The preview of a turned original has a longest side of at most 2000 pixels, scaled down with the
// original when that is larger than 2000.
FullSize fullSizeFactor(double width, double height, double degrees);

} // namespace tessarin::Straighten
