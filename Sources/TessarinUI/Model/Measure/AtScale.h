#pragma once

#include "TessarinUI/Kit/RowBreaking.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace tessarin {

struct ScaleInfo;

// The arithmetic of drawing objects of different real sizes at one common screen scale: the scale,
// each object's tile, rows of tiles and a round scale bar. Lengths on screen are points, real ones
// millimetres.
namespace AtScale {

struct Tile {
    double w = 0; // the box at scale with air at the sides, never below 8
    double h = 0; // the box at scale with air above it, never below 8
    // How far the picture layer reaches beyond the tile.
    double bleedTop = 0;
    double bleedLeft = 0;
    double bleedRight = 0;
    double bleedBottom = 0;
    // The whole picture at scale within the picture layer.
    double imgX = 0;
    double imgY = 0;
    double imgW = 0;
    double imgH = 0;
    bool operator==(const Tile&) const = default;
};

struct Bar {
    int mm = 1;
    double px = 0;
    // "5 mm" below a centimetre, else whole centimetres ("1 cm", "50 cm").
    QString label() const;
    bool operator==(const Bar&) const = default;
};

// A row of tiles: positions in the list given to `rows`, and the tallest tile's height.
using Row = BrokenRow;

// The side of the placeholder tile of an object without a scale or a box.
inline constexpr double unmeasuredSide = 84;

// Points per millimetre at which the largest size fills a card of `tile` points less 8; none
// without a positive size.
std::optional<double> factor(const std::vector<std::pair<double, double>>& sizes, double tile);
// None when the object has no usable scale, box or picture size.
std::optional<Tile> tile(const ScaleInfo& info, double factor, double pad);
// Greedy rows in the given order; the first item of a row is always taken.
std::vector<Row> rows(const std::vector<std::pair<double, double>>& sizes, double width, double spacing);
// The longest round length that fits a card.
Bar bar(double factor, double tile);

} // namespace AtScale
} // namespace tessarin
