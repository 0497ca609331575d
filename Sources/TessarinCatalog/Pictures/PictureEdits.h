#pragma once

#include <QJsonArray>
#include <optional>

namespace tessarin {

class Catalog;
struct CropSquare;

// The picture edits stored in an object's recipe, each read in its own read transaction.

// The square crop ("crop": x, y and size in preview pixels); none unless all three are numbers.
std::optional<CropSquare> crop(const Catalog& catalog, qint64 of);
// The healed dust spots ("dust"), as stored; empty when none are.
QJsonArray dust(const Catalog& catalog, qint64 of);
// The straightening turn in degrees ("rotate"); 0 when none is stored.
double rotation(const Catalog& catalog, qint64 of);

} // namespace tessarin
