#pragma once

#include "TessarinCore/Markers/SheetCalibration.h"

#include <QString>
#include <variant>

namespace tessarin {

// What a background board reading hands back: its outcome, or the text of the error that stopped it.
struct BoardReading {
    std::variant<SheetCalibration::Outcome, QString> result;
};

} // namespace tessarin
