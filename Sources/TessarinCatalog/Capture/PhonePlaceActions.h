#pragma once

namespace tessarin {

class TessarinLibrary;
struct PlaceActionMessage;
struct PlaceActionReceipt;

// Carries out a place action from the phone once per action id and gives its answer; a repeated
// id gets the answer kept in the library's settings. Never throws: failures become receipts.
PlaceActionReceipt perform(const TessarinLibrary& library, const PlaceActionMessage& message);

} // namespace tessarin
