#pragma once

#include <QRectF>
#include <optional>
#include <vector>

namespace tessarin {

// The object found in a picture: its foreground mask.
namespace SubjectBox {

struct Mask {
    std::vector<unsigned char> alpha; // one byte per pixel of the whole picture, rows top first
    int width = 0;
    int height = 0;
};

// The object's mask in an 8-bit RGBA picture (4 × width bytes per row), searched inside each window
// (picture pixels, top-left origin) in turn, or the whole picture without windows: 255 on the
// object, 0 on the ground and outside the window, soft at the edge. The first mask whose bounds lie
// more than 2 pixels inside its window is taken, else the last one found; nothing when nothing is.
std::optional<Mask> mask(const std::vector<unsigned char>& rgba, int width, int height,
                         const std::vector<QRectF>& windows);

} // namespace SubjectBox
} // namespace tessarin
