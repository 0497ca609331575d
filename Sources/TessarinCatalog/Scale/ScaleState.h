#pragma once

#include "TessarinCatalog/Scale/Calibrations.h"

#include <QString>
#include <optional>

namespace tessarin {

// Everything that makes up an object's scale: the snapshot an undo step puts back.
struct ScaleState {
    std::optional<Calibration> calibration;
    std::optional<QString> rectifyJSON;
    std::optional<qint64> sheetID;
    bool isCertified = false;
    std::optional<qint64> sheetSeq;

    bool operator==(const ScaleState&) const = default;
};

} // namespace tessarin
