#pragma once

#include "TessarinCore/Capture/CaptureProtocol/PlaceActions.h"

namespace tessarin {

class TessarinLibrary;

// The answer to a place action, and whether it was given before: a repeated id changes nothing
// and must not be announced again.
struct PerformedPlaceAction {
    PlaceActionReceipt receipt;
    bool repeated = false;
};

// Carries out a place action from the phone once per action id and gives its answer; a repeated
// id gets the answer kept in the library's settings. Never throws: failures become receipts.
PerformedPlaceAction perform(const TessarinLibrary& library, const PlaceActionMessage& message);

} // namespace tessarin
