#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
struct StorageLevels;

// A list of texts kept as a JSON array under a key of the library's settings; absent when the key
// has no row or its value is not an array of texts.
std::optional<std::vector<QString>> settingList(const Catalog& catalog, const QString& key);

// The organisation's levels when it prescribes any, else the library's own, else the standard ones.
StorageLevels storageLevels(const Catalog& catalog);

} // namespace tessarin
