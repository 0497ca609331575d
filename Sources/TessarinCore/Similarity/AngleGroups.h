#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tessarin {

// One photograph as the angle grouping sees it.
struct AngleCandidate {
    std::int64_t id = 0;
    std::optional<QString> camera;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<QString> capturedAt; // ISO 8601
    QStringList colors;                // "#rrggbb", main colours first

    bool operator==(const AngleCandidate&) const = default;
};

// Photographs that look like the views of one object, in capture-time order, with the capture times
// of the first and last ("yyyy-MM-ddTHH:mm:ss.zzzZ", UTC).
struct AngleGroup {
    std::vector<std::int64_t> ids;
    QString from;
    QString to;

    bool operator==(const AngleGroup&) const = default;
};

// Photographs of one object from several sides, taken in quick succession: same camera, same pixel
// size, each within a short time of the one before, with agreeing colour palettes.
namespace AngleGroups {

constexpr double gapSeconds = 90;
constexpr double paletteAgreementFloor = 0.6;

std::vector<AngleGroup> angleGroups(const std::vector<AngleCandidate>& candidates, double gapSeconds,
                                    double agreement);
bool couldBeSameObject(const AngleCandidate& a, const AngleCandidate& b, double gapSeconds, double agreement);
// The smaller of the two fractions of one list's colours that have a close colour in the other
// (within 20% of the colour's distance from black, at least 9.6); 0 when either list is empty.
double paletteAgreement(const QStringList& a, const QStringList& b);
// An ISO 8601 internet date-time, with or without fractional seconds, "Z" or an offset with a
// colon, as milliseconds since 1970; none for anything else.
std::optional<double> parseTime(const std::optional<QString>& text);
QString isoString(double milliseconds);

} // namespace AngleGroups
} // namespace tessarin
