#pragma once

#include "TessarinCore/Error.h"
#include "TessarinCore/Scale/KnownThings.h"
#include "TessarinCore/Scale/SubjectBox.h"

#include <QString>
#include <functional>
#include <optional>
#include <variant>

namespace tessarin {

class Picture;

namespace SubjectBox {

// Why a picture has no object to box.
enum class NoObject { nothingStandsOut, onlyKnownThings, fillsTheFrame };
QString toString(NoObject reason);

// The object, or why none can be told from the ground.
using Finding = std::variant<SubjectMask, NoObject>;

// The search itself failed: nothing is known of the ground, so nothing found before is untrue.
class SearchError : public Error {
public:
    explicit SearchError(const QString& cause);
};

// Finds the object as the region that differs from the ground, never a marker, a tile's paper, the
// board or a chart (those known, and markers, boards and a chart's grid of squares the search finds
// itself), and keeps a soft shadow (darker ground of the ground's hue, its edge wider than the
// object's own outline) out of it. Throws SearchError when the
// search cannot be carried out. `stopped` is asked for each piece the search weighs and before the
// edge is settled: once it answers yes, CancellationError is thrown.
Finding find(const Picture& picture, const KnownThings& known, const std::function<bool()>& stopped = {});
// The object's mask, or none, also when the search fails.
std::optional<SubjectMask> mask(const Picture& picture, const KnownThings& known);

} // namespace SubjectBox
} // namespace tessarin
