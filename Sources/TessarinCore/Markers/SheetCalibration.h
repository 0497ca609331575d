#pragma once

#include "TessarinCore/Markers/RectifyRecipe.h"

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
// Convex hull, clockwise on screen, starting at the point of smallest x (then smallest y).
std::vector<Point> hull(const std::vector<Point>& points);

} // namespace SheetCalibration
} // namespace tessarin
