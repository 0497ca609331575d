#pragma once

// Colour triples without colour, one for each luma given, as the chart readers see a grey row.

#include "TessarinCore/Chart/Mat3.h"

#include <initializer_list>
#include <vector>

namespace tessarin::test {

inline std::vector<Triple> greys(std::initializer_list<double> lumas) {
    std::vector<Triple> out;
    for (double y : lumas)
        out.push_back({y, y, y});
    return out;
}

} // namespace tessarin::test
