#pragma once

#include <QRectF>
#include <QtGlobal>
#include <optional>

namespace tessarin {

class Catalog;
struct AutoDims;

namespace CalibratedDevelop {
struct Development;
}

// The object's box as fractions of its measured picture; nothing without a measurement or with a
// picture side of 0 or less.
std::optional<QRectF> developBox(const std::optional<AutoDims>& dims);

// What the catalogue holds for developing the object: its card, look, box, dust, turn and mask
// strokes; the original's path as stored. The scale, the cache, the matte key and the board's
// windows are the caller's. Throws catalogue errors.
CalibratedDevelop::Development developmentOf(const Catalog& catalog, qint64 objectId,
                                             const QString& original);

} // namespace tessarin
