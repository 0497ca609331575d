/*
 * One process-wide mutex is the turn; a per-thread count lets nested holders through, so only the
 * outermost locks and unlocks.
 */
#include "TessarinCore/Picture/FullSizeTurn.h"

#include <mutex>

namespace tessarin {

namespace {

std::mutex& turn() {
    static std::mutex shared;
    return shared;
}

thread_local int heldHere = 0;

} // namespace

FullSizeTurn::FullSizeTurn() {
    if (heldHere++ == 0)
        turn().lock();
}

FullSizeTurn::~FullSizeTurn() {
    if (--heldHere == 0)
        turn().unlock();
}

} // namespace tessarin
