#pragma once

#include <QtGlobal>
#include <optional>

namespace tessarin {

class Catalog;
struct ReferenceCard;

// The object's reference card id; none when the object is missing or has no card.
std::optional<qint64> referenceCardID(const Catalog& catalog, qint64 of);
// One card as stored; none when the row is missing or its found kind does not read.
std::optional<ReferenceCard> referenceCard(const Catalog& catalog, qint64 id);

} // namespace tessarin
