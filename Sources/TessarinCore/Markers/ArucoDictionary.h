#pragma once

#include <array>
#include <cstdint>

namespace tessarin::ArucoDictionary {

// The published ArUco DICT_4X4_50 dictionary. Entry i is marker id i; word k is the upright pattern
// turned 90° counter-clockwise k times. A word holds the 4 × 4 inner cells row by row from the top,
// each row from the left, the first cell in the most significant bit, white = 1.
using Words = std::array<std::uint16_t, 4>;
constexpr int kMarkerCount = 50;

const std::array<Words, kMarkerCount>& codes();

} // namespace tessarin::ArucoDictionary
