#pragma once

#include <QtGlobal>
#include <optional>

namespace tessarin {

class Catalog;

// Pixels per inch on the object in the full-size picture: the preview's metric scale carried to the
// full-size picture turned by its straightening angle. None without a metric scale, a readable
// preview or a recorded picture size; read errors give none.
std::optional<double> ppiAtObject(const Catalog& catalog, qint64 objectId);

} // namespace tessarin
