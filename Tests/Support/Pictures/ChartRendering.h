#pragma once

// Colour charts drawn by the tests: a flat target of square patches on a dark frame, seen through a
// camera matrix, in perspective and under uneven light, on a grey table.

#include "TessarinCore/Chart/Mat3.h"
#include "TessarinCore/Geometry/Point.h"
#include "TessarinCore/Picture/LinearImage.h"

#include <array>
#include <vector>

namespace tessarin::test {

struct ChartScene {
    int width = 1600;
    int height = 1200;
    int columns = 6;
    int rows = 4;
    // Linear-light colours of the patches, row by row; the chart's reference colours by default.
    std::vector<Triple> patches;
    // Where the frame's corners fall in the picture: top-left, top-right, bottom-right, bottom-left of
    // the target read upright.
    std::array<Point, 4> corners = {Point{300, 250}, Point{1300, 300}, Point{1250, 950}, Point{330, 900}};
    // The camera's response: recorded = camera × patch colour.
    Mat3 camera = Mat3::identity();
    // Light falls from `lightLeft` at the picture's left edge to `lightRight` at its right edge.
    double lightLeft = 1;
    double lightRight = 1;
    double table = 0.3;
};

// The reference colours of the 24-square chart in linear sRGB, clamped to 0 … 1.
std::vector<Triple> classicPatches();
// Eight grey steps at the 8-bit levels 240, 200, 160, 120, 90, 60, 40, 20.
std::vector<Triple> stripPatches();

LinearImage render(const ChartScene& scene);
// The centre of patch (column, row) in picture pixels.
Point patchCentre(const ChartScene& scene, int column, int row);
// The light falling on a picture point.
double lightAt(const ChartScene& scene, Point p);

} // namespace tessarin::test
