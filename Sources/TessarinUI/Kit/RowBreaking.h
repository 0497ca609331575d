#pragma once

#include <utility>
#include <vector>

namespace tessarin {

// One row of a greedy breaking: the positions of its items, left to right, and its tallest height.
struct BrokenRow {
    std::vector<int> items;
    double height = 0;
    bool operator==(const BrokenRow&) const = default;
};

// Breaks (width, height) sizes into rows `width` wide in the given order: an item joins the row
// when the row's used width, `spacing` and its own width fit (equality fits); otherwise it starts a
// new row. A row always takes its first item, even one wider than `width`.
std::vector<BrokenRow> breakIntoRows(const std::vector<std::pair<double, double>>& sizes, double width,
                                     double spacing);

} // namespace tessarin
