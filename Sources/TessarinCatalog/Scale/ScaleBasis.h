#pragma once

#include "TessarinCore/Scale/HeightMargin.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"
#include "TessarinCore/Scale/ScaleUncertainty.h"

#include <QString>
#include <optional>

namespace tessarin {

class Catalog;
class Connection;

// What an object's scale rests on: how it was set, where it holds and how far it can be trusted.
struct ScaleBasis {
    ImageScaleMetadata::Method method = ImageScaleMetadata::Method::other;
    std::optional<QString> methodNote;
    std::optional<QString> planeText;
    HeightMargin::Plane plane = HeightMargin::Plane::unknown;
    std::optional<ScaleUncertainty::Figure> figure;

    bool operator==(const ScaleBasis&) const = default;
};

// None unless the newest calibration is metric-valid with a positive scale.
std::optional<ScaleBasis> scaleBasis(const Catalog& catalog, qint64 of);
std::optional<ScaleBasis> scaleBasis(Connection& db, qint64 objectId);

} // namespace tessarin
