#pragma once

#include "TessarinCore/Geometry/Point.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"

#include <QString>
#include <optional>

namespace tessarin {

class Catalog;

// An exported picture relative to the preview its object's scale was set on.
struct ScaleGeometry {
    double masterPixelsPerPreviewPixel = 1;
    qint64 width = 0;
    qint64 height = 0;
    Point cropOrigin;

    bool operator==(const ScaleGeometry&) const = default;
};

// The version written after "TESSARIN" in the records: the application's own version when this is
// the application and it has one; settable.
std::optional<QString> softwareVersion();
void setSoftwareVersion(std::optional<QString> version);

// The image-scale record of a picture with that geometry; none without a metric scale and a scale
// basis, or for a geometry without size. Catalogue errors are raised.
std::optional<ImageScaleMetadata> imageScaleMetadata(const Catalog& catalog, qint64 objectId,
                                                     const ScaleGeometry& geometry);
// The geometry an export of the full-size picture will have: the whole picture, or the square crop
// carried to full-size pixels.
std::optional<ScaleGeometry> predictedScaleGeometry(const Catalog& catalog, qint64 objectId);
std::optional<ImageScaleMetadata> predictedImageScaleMetadata(const Catalog& catalog, qint64 objectId);

} // namespace tessarin
