#pragma once

#include <optional>

#include <QtGlobal>

namespace tessarin {

class Catalog;

// One object's scale where it lies: pixels per millimetre of the object's own plane at the centre
// of its box (else of the preview), in the preview and in the photograph turned as shown. Every
// px-per-mm and pixels-per-inch figure of an object comes from here.
struct ScaleAtObject {
    double previewPxPerMm = 0;
    double photoPxPerMm = 0;
    bool fromBoard = false;

    bool operator==(const ScaleAtObject&) const = default;
};

// None without a scale or a readable preview and photograph size. Throws the catalogue's errors.
std::optional<ScaleAtObject> scaleAtObject(const Catalog& catalog, qint64 objectId);
// Preview pixels per millimetre of the object's plane at the object: at its box's centre, else at
// the preview's centre, else the calibration's own figure; none without a scale.
std::optional<double> previewPxPerMmAtObject(const Catalog& catalog, qint64 objectId);

} // namespace tessarin
