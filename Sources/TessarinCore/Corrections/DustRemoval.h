#pragma once

#include <QJsonArray>
#include <vector>

namespace tessarin {

struct LinearImage;

// One healed speck: where it lies, the clone source and the colour bias added to the source. Positions
// and the radius are fractions of the picture (x and r of its width, y of its height, from the top
// left), so one spot applies to the same photograph at any size.
struct DustSpot {
    double x = 0;
    double y = 0;
    double r = 0;
    double sx = 0;
    double sy = 0;
    double dr = 0;
    double dg = 0;
    double db = 0;

    bool operator==(const DustSpot&) const = default;

    // The stored list: entries without numeric x, y, r, sx and sy are skipped; a missing bias is 0.
    static std::vector<DustSpot> listFromJson(const QJsonArray& array);
};

namespace DustRemoval {

// Every spot in turn cloned from its source (plus its bias) over the picture as healed so far:
// fully within 0.7 of its radius, fading out linearly to the radius.
LinearImage heal(LinearImage picture, const std::vector<DustSpot>& spots);

} // namespace DustRemoval
} // namespace tessarin
