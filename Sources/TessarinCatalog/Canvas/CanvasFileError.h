#pragma once

#include "TessarinCore/Error.h"

namespace tessarin {

// A canvas file that cannot be made or read: the PDF (nothing to write, or no file could be made
// at the chosen place) or a picture offered as a background that cannot be read.
class CanvasFileError : public Error {
public:
    enum class Case { cannotWrite, unreadablePicture };

    static CanvasFileError cannotWrite() {
        return CanvasFileError(Case::cannotWrite, QStringLiteral("The file couldn’t be saved."));
    }
    static CanvasFileError unreadablePicture() {
        return CanvasFileError(Case::unreadablePicture,
                               QStringLiteral("The file couldn’t be opened because it isn’t in the correct "
                                              "format."));
    }

    Case kind() const noexcept { return kind_; }

private:
    CanvasFileError(Case kind, QString message) : Error(std::move(message)), kind_(kind) {}
    Case kind_;
};

} // namespace tessarin
