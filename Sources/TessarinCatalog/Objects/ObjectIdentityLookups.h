#pragma once

#include <QString>
#include <optional>

namespace tessarin {

class Catalog;

// The object's stable text id; absent for an unknown id. Trashed objects and views are found too.
std::optional<QString> objectUID(const Catalog& catalog, qint64 objectId);
// The digest of the original as imported; absent for an unknown id.
std::optional<QString> originalSHA256(const Catalog& catalog, qint64 of);

} // namespace tessarin
