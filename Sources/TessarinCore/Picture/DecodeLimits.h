#pragma once

#include "TessarinCore/Error.h"

#include <QtGlobal>

// How much the decodes of pictures may take, one and all in flight together, so that a file whose
// header claims more pixels than it holds (or than the machine can hold) is refused before anything
// is reserved for them.
namespace tessarin {

// A picture that is not decoded; `what()` says why, for the person who chose the file.
class PictureRefused : public Error {
public:
    enum class Case {
        tooLarge, // its size asks for more pixels or memory than one decode may take
        cutShort, // its file ends, or breaks, before its pixels do
        noMemory, // the memory its decode asked for could not be had
    };

    static PictureRefused tooLarge(qint64 width, qint64 height);
    static PictureRefused cutShort();
    static PictureRefused noMemory();

    Case kind() const noexcept { return case_; }

private:
    PictureRefused(Case errorCase, QString sentence);
    Case case_;
};

namespace DecodeLimits {

// Pixels a picture may have to be decoded at full size: a gigapixel, which admits stitched scans of
// several hundred megapixels. Larger pictures are only shrunk on load, where their format can.
constexpr qint64 fullSizePixels = 1'000'000'000;

// The bytes all decodes in flight may hold together: a quarter of the machine's memory.
qint64 memoryBudget();

// Sets the budget (tests only, with no decode in flight); 0 gives back the machine's own.
void setMemoryBudget(qint64 bytes);

// The most the decodes in flight have held together since the last call; resets the count.
qint64 takePeakInFlight();

// Throws PictureRefused::tooLarge unless a decode of `width` × `height` pixels that holds
// `heldBytes` at once fits the budget, and, when `fullSize`, the pixel limit.
void check(qint64 width, qint64 height, qint64 heldBytes, bool fullSize);

// Bytes held for one decode while it runs, out of the budget every decode in flight shares. A decode
// that does not fit beside the others waits for room; one made on a thread that already holds a
// reservation cannot wait for itself, and is refused with noMemory when it does not fit at once.
// The caller checks first that `bytes` fits the budget at all.
class Reservation {
public:
    explicit Reservation(qint64 bytes);
    ~Reservation();
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;

private:
    qint64 bytes_;
};

} // namespace DecodeLimits

} // namespace tessarin
