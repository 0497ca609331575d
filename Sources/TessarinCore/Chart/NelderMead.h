#pragma once

#include <functional>
#include <vector>

namespace tessarin::NelderMead {

// The downhill simplex search for exactly `iterations` steps (no other stopping test), from a simplex
// of `start` and its coordinates each stepped by 5 % plus 0.01; returns the best vertex found.
std::vector<double> minimize(const std::function<double(const std::vector<double>&)>& objective,
                             const std::vector<double>& start, int iterations);

} // namespace tessarin::NelderMead
