#pragma once

#include <QString>
#include <optional>

namespace tessarin {

class Catalog;

// The library-relative path of an object's preview, if it has one.
std::optional<QString> previewPath(const Catalog& catalog, qint64 objectId);

} // namespace tessarin
