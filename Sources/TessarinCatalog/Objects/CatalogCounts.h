#pragma once

#include <map>

#include <QtGlobal>

namespace tessarin {

class Catalog;
class Connection;
struct ReferenceCardSource;

// The highest object id, trashed objects and views included; 0 for an empty table. An estimate of
// the catalogue's size.
qint64 objectCountCeiling(const Catalog& catalog);
// The same, inside a read already open.
qint64 objectCountCeiling(Connection& db);
// Live top-level objects that are not reference-card photographs.
int liveObjectCount(const Catalog& catalog);
// Live objects that are reference-card photographs, angle views included.
int referenceCardPhotographCount(const Catalog& catalog);
// Live top-level objects, not reference-card photographs, created within the hours (at least 1).
int recentObjectCount(const Catalog& catalog, int hours);
// Each reference-card photograph's card: the latest dated card names it; finds of all its cards add up.
std::map<qint64, ReferenceCardSource> referenceCardSources(const Catalog& catalog);

} // namespace tessarin
