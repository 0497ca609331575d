#pragma once

#include <QString>

namespace tessarin {

// Which reference-card sheet lies over the window: keeping the open photograph's chart reading as
// a new card, or editing a kept card.
struct ReferenceCardForm {
    enum class Mode { keep, edit };
    Mode mode = Mode::edit;
    // The photograph whose reading is kept, or the card edited.
    qint64 subject = 0;

    // "keep-12" or "edit-12": which form it is, as its identity.
    QString id() const {
        return (mode == Mode::keep ? QStringLiteral("keep-") : QStringLiteral("edit-")) +
               QString::number(subject);
    }

    bool operator==(const ReferenceCardForm&) const = default;
};

} // namespace tessarin
