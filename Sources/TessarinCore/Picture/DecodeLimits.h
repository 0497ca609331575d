#pragma once

#include "TessarinCore/Error.h"

#include <QtGlobal>

// How much one decode of a picture may take, so that a file whose header claims more pixels than it
// holds (or than the machine can hold) is refused before anything is reserved for them.
namespace tessarin {

// A picture that is not decoded; `what()` says why, for the person who chose the file.
class PictureRefused : public Error {
public:
    enum class Case {
        tooLarge, // its size asks for more pixels or memory than one decode may take
        cutShort, // its file ends, or breaks, before its pixels do
    };

    static PictureRefused tooLarge(qint64 width, qint64 height);
    static PictureRefused cutShort();

    Case kind() const noexcept { return case_; }

private:
    PictureRefused(Case errorCase, QString sentence);
    Case case_;
};

namespace DecodeLimits {

// Pixels a picture may have to be decoded at full size: a gigapixel, which admits stitched scans of
// several hundred megapixels. Larger pictures are only shrunk on load, where their format can.
constexpr qint64 fullSizePixels = 1'000'000'000;

// The bytes one decode may hold at once: a quarter of the machine's memory.
qint64 memoryBudget();

// Throws PictureRefused::tooLarge unless a decode of `width` × `height` pixels that holds
// `heldBytes` at once fits the budget, and, when `fullSize`, the pixel limit.
void check(qint64 width, qint64 height, qint64 heldBytes, bool fullSize);

} // namespace DecodeLimits

} // namespace tessarin
