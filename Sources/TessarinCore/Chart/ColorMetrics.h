#pragma once

namespace tessarin::Standards {

// How far a chart photographed at a sitting lies from the chart's reference colours, in CIEDE2000.
struct ColorMetrics {
    double meanDE2000 = 0;
    double p90DE2000 = 0;
    double maxDE2000 = 0;
    // The largest difference of chroma and hue alone among the six neutral squares.
    double whiteBalance = 0;
    // The largest |ΔL*| among the six neutral squares.
    double toneDeltaL = 0;

    bool operator==(const ColorMetrics&) const = default;
};

} // namespace tessarin::Standards
