#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace tessarin {

struct LinearImage;
namespace Json {
class Reader;
}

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

    // The coded form: the eight fields under their own names.
    QJsonObject toJson() const;
    // Reads the coded form, in which all eight fields are required numbers; throws Json::DecodeError
    // naming the missing or wrong key.
    static DustSpot fromJson(const Json::Reader& object);

    // The stored list: entries without numeric x, y, r, sx and sy are skipped; a missing bias is 0.
    static std::vector<DustSpot> listFromJson(const QJsonArray& array);
    // The stored form: one object per spot with all eight keys, in healing order.
    static QJsonArray listToJson(const std::vector<DustSpot>& spots);
};

// Over all eight fields, so that equal spots hash alike (0 and -0 among them).
size_t qHash(const DustSpot& spot, size_t seed = 0) noexcept;

// A speck as outlined on the picture: centre and radius in pixels (top-left origin, y downwards).
struct DustCrumb {
    double x = 0;
    double y = 0;
    double r = 0;
};

namespace DustRemoval {

// Every spot in turn cloned from its source (plus its bias) over the picture as healed so far:
// fully within 0.7 of its radius, fading out linearly to the radius.
LinearImage heal(LinearImage picture, const std::vector<DustSpot>& spots);

// The spot for a click at (x, y) (fractions of the width and height, from the top left) with the
// brush radius (a fraction of the width): the speck outlined, or the brush disc where it cannot be,
// and the clean nearby source whose surroundings best match its own. None when no source is clean or
// the speck lies too near the picture's edge. Reads pixels: call it off the main thread.
std::optional<DustSpot> spot(double x, double y, const LinearImage& picture, double radius,
                             const std::vector<DustSpot>& avoiding);

// The speck under the pixel point (px, py), searched in the window of half size `halfWindow`; none
// when no isolated speck stands out from the window's background there.
std::optional<DustCrumb> outlineCrumb(const LinearImage& picture, double px, double py, double halfWindow);

// The pixels of the rectangle (top-left origin), four floats each (red, green, blue, alpha 1), rows
// from the top; parts outside the picture read as zeros. None for an empty rectangle.
std::optional<std::vector<float>> pixels(const LinearImage& picture, int x, int y, int width, int height);

} // namespace DustRemoval
} // namespace tessarin
