#pragma once

#include "TessarinCore/Geometry/Point.h"

namespace tessarin::Straighten {

// Angles are degrees; a positive angle turns the picture clockwise on screen.
inline constexpr double minAngle = -45;
inline constexpr double maxAngle = 45;
// The requested angle held to the range and rounded to tenths, halves away from zero; not a number
// gives the lowest angle.
double applied(double degrees);

struct FullSize {
    // Multiplies a length on the turned preview into pixels of the full-size original.
    double factor = 1;
    // Longest side of the turned original's bounding box, in pixels.
    double longestSide = 0;
};

// The preview of a turned original has a longest side of at most 2000 pixels, scaled down with the
// original when that is larger than 2000.
FullSize fullSizeFactor(double width, double height, double degrees);

// How the preview of a turned base picture (the upright original at most 2000 pixels long) lies:
// every turn is drawn from the same base, so a point can be carried from one turn's preview to
// another's.
struct PreviewTurn {
    double baseWidth = 0;
    double baseHeight = 0;
    double degrees = 0;

    // The turned base's bounding box.
    double boxWidth() const;
    double boxHeight() const;
    // min(2000 / the box's longer side, 1).
    double scale() const;
    // The preview's size, unrounded and rounded half away from zero.
    double width() const { return boxWidth() * scale(); }
    double height() const { return boxHeight() * scale(); }
    int pixelWidth() const;
    int pixelHeight() const;
    // A point of this preview as a point of the base picture, from its centre, and back.
    Point toBase(Point preview) const;
    Point fromBase(Point base) const;
};

// A preview point of one turn carried to the preview of another.
Point carry(Point p, const PreviewTurn& from, const PreviewTurn& to);

} // namespace tessarin::Straighten
