#pragma once

#include "TessarinCore/Picture/LinearImage.h"

#include <array>

namespace tessarin {

namespace CalibratedDevelop {

// The look's S-shaped contrast curve on a linear picture: clamped to 0…1, encoded to sRGB, passed
// through a smooth curve by (0.25, 0.25 − 0.12 a) and (0.75, 0.75 + 0.12 a), decoded again.
// Unchanged for an amount of magnitude 0.0005 or less; negative amounts flatten.
LinearImage contrast(LinearImage picture, double amount);

// The same curve made once, for a picture changed a band of rows at a time.
class ContrastCurve {
public:
    explicit ContrastCurve(double amount);
    LinearImage operator()(LinearImage picture) const;

private:
    // One table over the 8-bit encoded levels, finely enough for the views and the exports.
    static constexpr int steps = 4096;
    bool flat_;
    std::array<float, steps + 1> table_{};
};

// The curve itself on one encoded value, for the tests and the views that draw it.
double contrastCurve(double encoded, double amount);

} // namespace CalibratedDevelop
} // namespace tessarin
