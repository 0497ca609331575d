#pragma once

#include "TessarinCore/Geometry/Point.h"
#include "TessarinCore/Markers/SheetLevel.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

struct GrayImage;
namespace SheetCalibration {
struct LiveVerdict;
}

// The status of one frame for a display: the board's four corners in frame pixels, clockwise from
// the board's top-left corner; none when no plane was fitted.
struct SheetStatus {
    SheetLevel level = SheetLevel::red;
    QString text;
    std::optional<std::vector<Point>> outline;

    static SheetStatus noBoard();
    bool operator==(const SheetStatus&) const = default;
};

// A status or live verdict with its outline in fractions of the frame, and the frame's aspect.
struct SheetReading {
    SheetLevel level = SheetLevel::red;
    QString text;
    std::optional<std::vector<Point>> outline;
    double frameAspect = 1;

    // A frame height below 1 counts as 1.
    static SheetReading of(const SheetStatus& status, int frameWidth, int frameHeight);
    // The verdict's outline is already in fractions; its detail and centre are dropped.
    static SheetReading of(const SheetCalibration::LiveVerdict& verdict, int frameWidth, int frameHeight);
    bool operator==(const SheetReading&) const = default;
};

// A small status check of one frame that knows only the three boards, never loose tiles.
namespace SheetLive {
SheetStatus evaluate(const GrayImage& frame);
} // namespace SheetLive

} // namespace tessarin
