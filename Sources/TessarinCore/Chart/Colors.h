#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

// An 8-bit colour.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;

    bool operator==(const Rgb&) const = default;
};

// A reference-card photograph as the sort grid sees it.
struct ReferenceCardSource {
    QString name;
    std::optional<QString> sessionDate;
    int findCount = 0;

    bool operator==(const ReferenceCardSource&) const = default;
};

// Colour texts of the object colours and the colour search.
namespace Colors {

// "#rrggbb" in lower case, each channel limited to 0…255.
QString hexOf(Rgb color);
// The character after the first, then three pairs of hexadecimal digits; none when they do not read.
std::optional<Rgb> parseHex(const QString& text);
// "#" and six lower-case digits from a text of 3 or 6 ASCII hexadecimal digits (3 are doubled),
// blanks at both ends and one leading "#" allowed; nothing otherwise.
std::optional<QString> normaliseHex(const QString& text);
// max(r, g, b) / 255; not-a-number when the text is not a colour.
double valueOf(const QString& hex);
// The cluster radius of a colour: span × max(|colour|, 48).
double spanRadius(Rgb color, double span);
// (0.2126 r + 0.7152 g + 0.0722 b) / 255.
double luminanceOf(int r, int g, int b);
// The largest channel minus the smallest.
double chromaOf(int r, int g, int b);
// The hex texts of an object's colours in the older stored JSON: a list of texts, or an object whose
// "colors" texts come first and its "tinge" texts after; empty for anything else.
std::vector<QString> storedColors(const std::optional<QString>& json);
// True when one stored colour lies within span × max(|target|, 48) of the target in 8-bit RGB.
// False for no stored colours or an unreadable target; unreadable stored colours are passed over.
bool matchesColor(const std::vector<QString>& stored, const QString& target, double span);

} // namespace Colors
} // namespace tessarin
