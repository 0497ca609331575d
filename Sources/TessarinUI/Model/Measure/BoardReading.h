#pragma once

#include "TessarinCore/Markers/SheetCalibration.h"

#include <QString>
#include <variant>

namespace tessarin {

// What a background board reading hands back: its outcome, or the text of the error that stopped it.
struct BoardReading {
    std::variant<SheetCalibration::Outcome, QString> result;
    // False when a stored reading's history entry could not be written into the object's edits.
    bool historyNoted = true;
};

} // namespace tessarin
