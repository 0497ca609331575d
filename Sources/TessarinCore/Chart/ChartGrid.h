#pragma once

#include "TessarinCore/Chart/Mat3.h"
#include "TessarinCore/Geometry/Point.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tessarin {

// Fixed facts of the 24-square ColorChecker Classic. Squares are numbered row by row,
// index = 6 × row + column with row 0 on top of the chart read upright; 18 … 23 are the neutral row,
// white to black.
namespace ColorChecker {

// Nominal 8-bit sRGB levels of the neutral squares, white first.
const std::array<double, 6>& neutralRow();
const std::array<QString, 6>& neutralNames();

} // namespace ColorChecker

// Where the 24 square centres of a chart lie in a picture: a homography from grid coordinates
// (column, row), with square (c, r) centred on (c, r) exactly, to picture pixels (y downwards).
// Colours given to the tests below are (r, g, b) in 8-bit levels, in grid order.
struct ChartGrid {
    static constexpr int columns = 6;
    static constexpr int rows = 4;

    std::vector<double> toImage;

    bool operator==(const ChartGrid&) const = default;

    // The centres of the four corner squares, in any order; nothing unless exactly four.
    static std::optional<ChartGrid> fromCorners(const std::vector<Point>& corners);
    // Centres of square shapes found in a picture, extra and missing ones allowed.
    static std::optional<ChartGrid> fromSquares(const std::vector<Point>& centres);

    std::optional<Point> centre(int column, int row) const;
    // Row by row; points that cannot be mapped are left out.
    std::vector<Point> centres() const;
    // Mean distance from square (2, 1) to its right and lower neighbours; 0 when one cannot be mapped.
    double pitch() const;

    // The gains that make the row's mean colour neutral at its mean level, from its squares of luma
    // above 20; no change when it has none or a channel is 0.
    static Triple rowBalance(const std::vector<Triple>& row);
    // Six squares falling from white to black that are neutral once the row's balance is taken out.
    static bool isNeutralRow(const std::vector<Triple>& colors);
    // Whether the chart read along the grid lies turned by half a turn; nothing without a neutral
    // row in either place.
    static std::optional<bool> halfTurned(const std::vector<Triple>& colors);
    // The colours in upright order, or nothing.
    static std::optional<std::vector<Triple>> orient(const std::vector<Triple>& colors);
};

} // namespace tessarin
