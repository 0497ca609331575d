#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

namespace tessarin {

// Finds a grey card in a picture and works out how far its exposure lies from an 18 % grey.
namespace GreyCard {

// 8-bit RGBA, rows top first; pixel (x, y) starts at byte 4 × (y × width + x). Alpha is not read.
struct Image {
    int width = 0;
    int height = 0;
    QByteArray data;
};

struct Hit {
    double x = 0; // window centre, pixels from the left
    double y = 0; // window centre, pixels from the top
    double r = 0; // the window's mean colour, whole 8-bit levels
    double g = 0;
    double b = 0;
    double score = 0; // lower is better

    bool operator==(const Hit&) const = default;
};

// The sRGB encoding of 18 % linear reflectance, as a fraction of full scale.
inline constexpr double target = 0.46135612950044164;

// The square window that looks most like a plain mid-grey patch on a brighter surround, over the
// window sizes in the order given; nothing when no window qualifies or the data is short.
std::optional<Hit> findGreyPatch(const Image& image, const std::vector<double>& windowSizesPx);
// log2(target / m) stops for the mean level m of the three channels, when 0.02 < m < 0.99.
std::optional<double> exposureStops(double r, double g, double b, double target = GreyCard::target);

} // namespace GreyCard
} // namespace tessarin
