#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tessarin::Quantiles {

// The value `share` of the way up the values (0.5 the median), which it reorders; not for an empty set.
template <class T> T quantileOf(std::vector<T>& values, double share) {
    const auto at = values.begin() + std::ptrdiff_t(share * double(values.size()));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

template <class T> T medianOf(std::vector<T>& values) {
    return quantileOf(values, 0.5);
}

} // namespace tessarin::Quantiles
