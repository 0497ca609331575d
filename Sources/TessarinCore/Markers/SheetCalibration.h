#pragma once

#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Markers/SheetLevel.h"

#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

namespace tessarin {

struct GrayImage;
enum class SheetModel;

// Reads the scale plane of one photograph from its markers: a board's printed layout ("nominal") or
// the markers' own solved placement ("placed"), whichever fits better, or a refusal with reasons.
namespace SheetCalibration {

// The reasons a picture was refused: short lower-case texts without a final full stop.
struct Refused {
    QStringList reasons;
};

// Either a RectifyRecipe that passed every check, or the refusal.
using Outcome = std::variant<RectifyRecipe, Refused>;

Outcome calibrate(const GrayImage& picture, std::optional<SheetModel> model = {},
                  std::optional<QString> serial = {});

// What the capture window shows of one camera frame: the light, a headline, and for a reading its
// name with fit figures and the area it covers. Points are fractions of the frame (x of its width,
// y of its height, from the top-left corner).
struct LiveVerdict {
    SheetLevel level = SheetLevel::red;
    QString text;
    std::optional<QString> detail;
    std::optional<std::vector<Point>> outline;
    // The board's centre mark; only for a board read by its printed layout.
    std::optional<Point> centre;

    bool operator==(const LiveVerdict&) const = default;
};

// The same judgement as `calibrate`, with the board found from the ids and no serial. Never fails.
LiveVerdict live(const GrayImage& frame);
// Convex hull, clockwise on screen, starting at the point of smallest x (then smallest y).
std::vector<Point> hull(const std::vector<Point>& points);

} // namespace SheetCalibration
} // namespace tessarin
