#pragma once

#include "TessarinCore/Chart/ChartCalibration.h"
#include "TessarinCore/Geometry/Point.h"

#include <QString>

#include <optional>
#include <vector>

namespace tessarin {

// A colour chart read from a photograph: the mean colour of every square and where it lies.
struct ChartReading {
    enum class Found { vision, pointed };
    enum class Target { classic, enhancement };

    // The mean of a square in 8-bit sRGB levels (0 … 255).
    struct RGB {
        double r = 0;
        double g = 0;
        double b = 0;

        bool operator==(const RGB&) const = default;
        // Luma 0.299 r + 0.587 g + 0.114 b.
        double level() const;
    };

    Found found = Found::vision;
    Target target = Target::classic;
    // classic: 24 squares in chart order, the neutral row last from white to black;
    // enhancement: the eight steps from the lightest to the darkest.
    std::vector<RGB> squares;
    // Same order; fractions of the picture's width and height from its top-left corner.
    std::vector<Point> centres;

    bool operator==(const ChartReading&) const = default;

    // The last six squares when there are more than six, otherwise all.
    std::vector<RGB> neutralRow() const;
    // The tone correction fitted to the unclipped neutral squares; none for a grey strip.
    std::optional<ToneCalibration> tone() const;
    // Gains that make the two light greys after white neutral; none without three squares in the row
    // or with a zero channel.
    std::optional<BalanceGains> balance() const;
};

QString toString(ChartReading::Found found);
QString toString(ChartReading::Target target);
// Nothing for any text but the raw values.
std::optional<ChartReading::Found> foundFromString(const QString& text);
std::optional<ChartReading::Target> targetFromString(const QString& text);

} // namespace tessarin
