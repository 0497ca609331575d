#pragma once

#include "TessarinCore/Chart/Colors.h"

#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessarin {

// A main colour of an object and the fraction of the object's pixels it stands for (0 to 1).
struct DominantColor {
    Rgb color;
    double share = 0;

    bool operator==(const DominantColor&) const = default;
};

// A colour the object clearly has in it, with the share of its hue family and its own chroma.
struct TingeColor {
    Rgb color;
    double share = 0;
    double chroma = 0;

    bool operator==(const TingeColor&) const = default;
};

namespace Colors {

inline constexpr int paletteSize = 5;
inline constexpr double span = 0.2;
// A hue family holding less than this share of the pixels gives no tinge.
inline constexpr double tingeMinShare = 0.005;
// The most chromatic tenth of a family's pixels decides its tinge.
inline constexpr double tingeSlice = 0.1;
// A colour whose channels differ by less than this has no hue.
inline constexpr int neutralChroma = 8;

// The hue families' ranges in degrees, from (included) to (excluded); red wraps through 0.
struct HueRange {
    double from;
    double to;
};
const std::vector<HueRange>& hueFamilies();

// The pixels that belong to the object: interleaved 8-bit pixels of 3 or 4 channels, leaving out
// transparent pixels (alpha below 128, with 4 channels) and the near-white ground (all three colour
// channels above 200). An incomplete last pixel is ignored.
std::vector<Rgb> objectPixels(const std::vector<std::uint8_t>& bytes, int channels);

// At most `count` main colours, largest share first: pixels binned at five bits a channel, each bin
// represented by its most frequent exact colour, then bins picked greedily by the pixels lying within
// span × max(|colour|, 48) of their representative.
std::vector<DominantColor> dominantColors(const std::vector<Rgb>& pixels, int count, double span);

// At most `count` tinges, largest share first: per hue family holding at least half a percent of the
// pixels, the main colour of its most chromatic tenth. Neutral pixels count in the shares only.
std::vector<TingeColor> tingeColors(const std::vector<Rgb>& pixels, int count, double span);

// The hex texts of the dominant colours of the object pixels, at the span of `span`.
QStringList extractPalette(const std::vector<std::uint8_t>& bytes, int count, int channels);
// The same tinges, largest share first, equal shares in their order.
std::vector<TingeColor> stableSortedByShareDescending(std::vector<TingeColor> tinges);
// The family name of the colour's hue; nothing for a neutral colour or a text that is not a colour.
std::optional<QString> colorFamilyName(const QString& hex);

// The hue in degrees (0 to under 360); none when the channels differ by less than 8 (neutral).
std::optional<double> hueOf(int r, int g, int b);
// 0 red, 1 orange, 2 yellow, 3 green, 4 blue, 5 purple; the hue is wrapped into 0–360 first.
int hueFamily(double hue);
const QStringList& hueFamilyNames();

} // namespace Colors
} // namespace tessarin
