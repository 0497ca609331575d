#pragma once

#include <QtGlobal>

namespace tessarin {

// Which reference-card sheet lies over the window: keeping the open photograph's chart reading as
// a new card, or editing a kept card.
struct ReferenceCardForm {
    enum class Mode { keep, edit };
    Mode mode = Mode::edit;
    // The photograph whose reading is kept, or the card edited.
    qint64 id = 0;

    bool operator==(const ReferenceCardForm&) const = default;
};

} // namespace tessarin
