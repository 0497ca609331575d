#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"

#include <QImage>
#include <optional>
#include <vector>

namespace tessarin {

// What the capture step shows of the catalogue and of the live picture.
struct CaptureStepState {
    std::optional<qint64> captureFolderID; // where arriving captures are filed
    std::vector<ObjectCard> captureStrip;
    std::optional<QImage> capturePreview;
    std::optional<QImage> captureAidLayer;
    bool captureBoardCheck = true;
};

} // namespace tessarin
