#pragma once

#include "TessarinCatalog/Scale/ScaleState.h"
#include "TessarinCore/Error.h"
#include "TessarinCore/Markers/SheetCalibration.h"

#include <functional>
#include <optional>

namespace tessarin {

class Catalog;
struct GrayImage;
class TessarinLibrary;
struct RectifyRecipe;
enum class SheetModel;

// Why a board reading was not stored; the text follows "The board could not be read: ".
class BoardError : public Error {
public:
    enum class Case { noPreview, notMetric };

    explicit BoardError(Case kind);
    Case kind() const noexcept { return kind_; }
    bool operator==(const BoardError& other) const { return kind_ == other.kind_; }

private:
    Case kind_;
};

// Two separate reads; an id that names no object gives an empty state.
ScaleState scaleState(const Catalog& catalog, qint64 of);
// Puts the scale back in two writes: the calibration (or none), then the board columns.
void restoreScale(const Catalog& catalog, qint64 objectId, const ScaleState& state);
// The stored board reading of a metric object; none otherwise or when it does not read.
std::optional<RectifyRecipe> board(const Catalog& catalog, qint64 of);
// Stores a reading that passes the gate as the object's scale, in one write: its board, its
// calibration row, the measurements again and a provenance entry. False when the object's edits do
// not read: the scale is stored all the same, without the entry, and the edits are left as they are.
// Throws BoardError::notMetric.
bool applyBoard(const Catalog& catalog, qint64 objectId, const RectifyRecipe& recipe);

// Reads the board in the object's first preview and stores an accepted reading; `historyNoted`, when
// given, is set to whether applyBoard wrote its provenance entry. Throws BoardError::noPreview or
// what applyBoard throws. `stopped` is asked between the reading's stages: once it answers yes,
// CancellationError is thrown and nothing more is written.
SheetCalibration::Outcome detectBoard(const TessarinLibrary& library, qint64 objectId,
                                      std::optional<SheetModel> model, bool* historyNoted = nullptr,
                                      const std::function<bool()>& stopped = {});
// The first non-empty text of a QR code in the picture's brightness, trimmed; none when there is none.
std::optional<QString> boardSerial(const GrayImage& picture);

} // namespace tessarin
