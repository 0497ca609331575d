#pragma once

#include <QtGlobal>
#include <optional>

namespace tessarin {

class Catalog;

// Pixels per inch of the object's own plane where it lies, in the full-size picture turned by its
// straightening angle (see scaleAtObject). None without a metric scale, a readable preview or a
// recorded picture size; read errors give none.
std::optional<double> ppiAtObject(const Catalog& catalog, qint64 objectId);

} // namespace tessarin
