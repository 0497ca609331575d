#pragma once

// A photographer's day: a few photographs of about six megapixels, as a camera writes them (JPEG with
// its EXIF facts), of objects on the program's own tile sheet and on a board, some with a colour chart
// beside them. They are made once per test program and kept in a folder of their own.

#include "Pictures/SyntheticPhotographs.h"

#include <QString>

#include <vector>

namespace tessarin::test::Day {

struct Taken {
    QString path;
    Synthetic::Shot shot;
    // The object's true size on the plane, mm.
    double lengthMm = 0, breadthMm = 0;
    // The object's outline in the photograph's pixels.
    std::vector<Point> outlinePx;
};

// The camera facts every photograph carries.
inline constexpr const char* cameraMake = "Fujifilm";
inline constexpr const char* cameraModel = "X-T4";

// The day's photographs: a sherd on a board with a chart, a coin on a board, a flint blade between
// two tiles and a nail with a chart; written on first use.
const std::vector<Taken>& photographs();

} // namespace tessarin::test::Day
