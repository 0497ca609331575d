/*
 * Keeps dust spots as JSON and paints them out of a picture. The list reader forgives bad entries
 * by skipping them, whereas the single-object reader insists on every field. Healing works through
 * the spots in order on one picture, so a later spot may clone from an area an earlier one has
 * already healed.
 */
#include "TessarinCore/Corrections/DustRemoval.h"

#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Picture/LinearImage.h"

#include <QHashFunctions>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tessarin {

std::vector<DustSpot> DustSpot::listFromJson(const QJsonArray& array) {
    std::vector<DustSpot> spots;
    for (const QJsonValue& entry : array) {
        const QJsonObject o = entry.toObject();
        auto number = [&](const char* key) { return o.value(QLatin1String(key)); };
        // An entry that is not an object turns into an empty one, whose missing values fail this
        // test as well.
        if (!number("x").isDouble() || !number("y").isDouble() || !number("r").isDouble() ||
            !number("sx").isDouble() || !number("sy").isDouble())
            continue;
        spots.push_back({number("x").toDouble(), number("y").toDouble(), number("r").toDouble(),
                         number("sx").toDouble(), number("sy").toDouble(), number("dr").toDouble(0),
                         number("dg").toDouble(0), number("db").toDouble(0)});
    }
    return spots;
}

QJsonObject DustSpot::toJson() const {
    return {{"x", x}, {"y", y}, {"r", r}, {"sx", sx}, {"sy", sy}, {"dr", dr}, {"dg", dg}, {"db", db}};
}

// Has no defaults, unlike listFromJson: a missing bias is an error here.
DustSpot DustSpot::fromJson(const Json::Reader& object) {
    auto number = [&](const char* key) { return object.member(QLatin1String(key)).toDouble(); };
    return {number("x"),  number("y"),  number("r"),  number("sx"),
            number("sy"), number("dr"), number("dg"), number("db")};
}

QJsonArray DustSpot::listToJson(const std::vector<DustSpot>& spots) {
    QJsonArray array;
    for (const DustSpot& spot : spots)
        array.append(spot.toJson());
    return array;
}

size_t qHash(const DustSpot& spot, size_t seed) noexcept {
    // Adding 0 turns -0 into 0, which compares equal to it.
    return qHashMulti(seed, spot.x + 0.0, spot.y + 0.0, spot.r + 0.0, spot.sx + 0.0, spot.sy + 0.0,
                      spot.dr + 0.0, spot.dg + 0.0, spot.db + 0.0);
}

namespace DustRemoval {

// Takes the picture by value and returns it, so a caller that moves its picture in avoids a copy
// of the pixels.
LinearImage heal(LinearImage picture, const std::vector<DustSpot>& spots) {
    if (picture.isEmpty())
        return picture;
    const int w = picture.width, h = picture.height;
    for (const DustSpot& spot : spots) {
        // The radius scales with the width alone, which keeps the spot round in pixels whatever
        // the picture's proportions.
        const double zx = spot.x * w, zy = spot.y * h;
        const double shiftX = spot.sx * w - zx, shiftY = spot.sy * h - zy;
        const double radius = spot.r * w;
        const double bias[3] = {spot.dr, spot.dg, spot.db};
        // The box around the disc, cut to the picture, so that only nearby pixels are visited.
        const int x0 = std::max(0, int(std::floor(zx - radius))),
                  x1 = std::min(w - 1, int(std::ceil(zx + radius)));
        const int y0 = std::max(0, int(std::floor(zy - radius))),
                  y1 = std::min(h - 1, int(std::ceil(zy + radius)));
        // The spot lies wholly outside the picture.
        if (x0 > x1 || y0 > y1)
            continue;
        // The source, edges repeating, as the picture clamped to its extent gives it.
        const auto sourceX = [&](int x) { return std::clamp(int(std::floor(x + 0.5 + shiftX)), 0, w - 1); };
        const auto sourceY = [&](int y) { return std::clamp(int(std::floor(y + 0.5 + shiftY)), 0, h - 1); };
        // Only the source's patch is kept as it was before this spot, not the whole picture.
        const int left = sourceX(x0), top = sourceY(y0);
        const int across = sourceX(x1) - left + 1, down = sourceY(y1) - top + 1;
        // Source and target may overlap. Reading from the picture itself would then pick up pixels
        // this same spot has just changed.
        std::vector<float> before(std::size_t(across) * std::size_t(down) * 3);
        for (int row = 0; row < down; ++row)
            std::copy_n(&picture.pixels[(std::size_t(top + row) * std::size_t(w) + std::size_t(left)) * 3],
                        std::size_t(across) * 3, &before[std::size_t(row) * std::size_t(across) * 3]);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // Measured from pixel centres, hence the added half.
                const double d = std::hypot(x + 0.5 - zx, y + 0.5 - zy);
                if (d >= radius)
                    continue;
                // With a radius of 10 the weight is 1 up to a distance of 7, 0.5 at 8.5 and nears
                // 0 at 10, so the patch has no hard rim.
                const double weight = d <= 0.7 * radius ? 1 : (radius - d) / (0.3 * radius);
                const float* source = &before[(std::size_t(sourceY(y) - top) * std::size_t(across) +
                                               std::size_t(sourceX(x) - left)) *
                                              3];
                float* target = &picture.pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
                // The bias is added to the source before blending, so it fades out together with
                // the patch.
                for (int c = 0; c < 3; ++c)
                    target[c] = float(weight * (source[c] + bias[c]) + (1 - weight) * target[c]);
            }
    }
    return picture;
}

} // namespace DustRemoval
} // namespace tessarin
