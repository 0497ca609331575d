#pragma once

#include "TessarinCore/Error.h"

namespace tessarin {

// A canvas arrangement that cannot be stored: the stored text cannot be read and is kept rather
// than replaced, or a number in the new arrangement is not finite and cannot be written as JSON.
// The unreadable sentence starts in lower case because callers put their own lead-in before it.
class CanvasLayoutError : public Error {
public:
    enum class Case { unreadable, notFinite };

    static CanvasLayoutError unreadable() {
        return CanvasLayoutError(
            Case::unreadable, QStringLiteral("its stored arrangement could not be read, and is kept as it is "
                                             "rather than replaced. Make a new canvas for this selection."));
    }
    static CanvasLayoutError notFinite() {
        return CanvasLayoutError(Case::notFinite,
                                 QStringLiteral("a position, turn, size or opacity is not a finite number."));
    }

    Case kind() const noexcept { return kind_; }

private:
    CanvasLayoutError(Case kind, QString message) : Error(std::move(message)), kind_(kind) {}
    Case kind_;
};

} // namespace tessarin
