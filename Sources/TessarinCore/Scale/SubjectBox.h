#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessarin {

class Picture;
struct RectifyRecipe;

// An object's alpha mask over a whole picture, row by row from the top: 0 is background, 255 the
// object; a pixel belongs to the object from 128 up.
struct SubjectMask {
    std::vector<std::uint8_t> alpha;
    int width = 0;
    int height = 0;

    bool operator==(const SubjectMask&) const = default;
};

// A box in picture pixels.
struct MaskBox {
    double x = 0, y = 0, w = 0, h = 0;
    bool operator==(const MaskBox&) const = default;
};

// Finding the object on a picture as a foreground mask.
namespace SubjectBox {

// The object's mask, searched in the window when it is at least 16 × 16 pixels inside the picture,
// else in the whole picture; none when no object stands out.
std::optional<SubjectMask> mask(const Picture& of, const std::optional<QRectF>& within);
// Searched in each window in turn until the object keeps off a window's edge; the last window's
// mask is taken whatever it touches.
std::optional<SubjectMask> mask(const Picture& of, const std::vector<QRectF>& windows);
// The ground, in pixels, left round an object's box of width × height when its edge is sought:
// enough for its soft shadow to be taken as ground.
int groundAround(double width, double height);
// The object of a rough mask on the picture with its edge cut anew: its core taken as the object,
// what lies well beyond it as ground, the band between settled by colour; none when nothing is left.
std::optional<SubjectMask> refined(const Picture& of, const SubjectMask& rough);
// The same for a picture file; none when it does not decode.
std::optional<SubjectMask> mask(const QString& in, const std::vector<QRectF>& within);
// The object's box in a picture file with the picture's width and height.
struct Found {
    MaskBox box;
    double width = 0;
    double height = 0;
    bool operator==(const Found&) const = default;
};
std::optional<Found> find(const QString& in, const std::vector<QRectF>& within);
std::optional<MaskBox> bounds(const SubjectMask& mask);
// The pixel corners of the first and last object pixel of every row: the points of its hull.
std::vector<Point> edgePoints(const SubjectMask& mask);
// The board's inner and outer windows in a picture of width × height whose board was read on a
// preview of previewWidth × previewHeight; none when the picture has another shape.
std::vector<QRectF> boardWindows(const RectifyRecipe& board, int previewWidth, int previewHeight, int width,
                                 int height);

} // namespace SubjectBox

} // namespace tessarin
