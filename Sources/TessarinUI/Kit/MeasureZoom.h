#pragma once

namespace tessarin {

// Zoom and pan of the photograph stages: z relative to the picture fitted into the stage, x and y in
// stage points.
struct MeasureZoom {
    double z = 1.0;
    double x = 0;
    double y = 0;
    static constexpr double minimum = 0.2;
    static constexpr double maximum = 32;
    bool isFitted() const { return z == 1 && x == 0 && y == 0; }
    bool operator==(const MeasureZoom&) const = default;
};

} // namespace tessarin
