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
// True when one stored colour lies within span × max(|target|, 48) of the target in 8-bit RGB.
// False for no stored colours or an unreadable target; unreadable stored colours are passed over.
bool matchesColor(const std::vector<QString>& stored, const QString& target, double span);

} // namespace Colors
} // namespace tessarin
