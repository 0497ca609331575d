#pragma once

#include "TessarinCatalog/Capture/CaptureServerTypes.h"
#include "TessarinCatalog/Objects/CardQuery.h"

#include <QImage>
#include <optional>
#include <vector>

namespace tessarin {

// What the capture step shows of the catalogue, of the live picture and of the phone link.
struct CaptureStepState {
    std::optional<qint64> captureFolderID; // where arriving captures are filed
    std::vector<ObjectCard> captureStrip;
    std::optional<QImage> capturePreview;
    std::optional<QImage> captureAidLayer;
    bool captureBoardCheck = true;
    // The capture service's last reported state.
    Capture::State captureState;
};

} // namespace tessarin
