#pragma once

#include <QString>
#include <QVariantMap>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// A stored value as a JSON object: a map passes through, a text is parsed; anything else is absent.
std::optional<QVariantMap> object(const QVariant& stored);

// The stored camera metadata as texts, leaving out the import's own keys (beginning "_"); empty for
// absent or unreadable text.
std::map<QString, QString> storedExif(const std::optional<QString>& exifJson);

// Object id → file name for the ids that name an object, trashed ones included.
std::map<qint64, QString> filenames(const Catalog& catalog, const std::vector<qint64>& of);

} // namespace tessarin
