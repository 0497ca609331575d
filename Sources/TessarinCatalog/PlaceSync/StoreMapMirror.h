#pragma once

#include <QString>
#include <set>
#include <utility>
#include <vector>

namespace tessarin {

class Catalog;
struct PlaceImport;
struct SharedPlace;

// What taking the organisation's map in would change in the local tree.
struct PlaceMapDifference {
    struct Renamed {
        QString from;
        QString to;
        bool operator==(const Renamed&) const = default;
    };
    std::vector<QString> added;    // the organisation's names, in its order
    std::vector<Renamed> renamed;  // in the organisation's order
    std::vector<QString> moved;    // the organisation's names, in its order
    std::vector<QString> onlyHere; // local names, in tree order

    // Nothing would be added, renamed or moved; places only here do not count.
    bool isNothing() const { return added.empty() && renamed.empty() && moved.empty(); }
    // "2 new, 1 moved", "nothing to change, 3 only on this computer".
    QString words() const;
    bool operator==(const PlaceMapDifference&) const = default;
};

// The places the organisation's map no longer has: those taken away, and those kept because they
// still hold objects or places; both in the order visited.
struct PlaceMirrorResult {
    std::vector<QString> removed;
    std::vector<QString> kept;
    bool operator==(const PlaceMirrorResult&) const = default;
};

// This computer's tree as it is sent: one entry per place, in tree order.
std::vector<PlaceImport> placeMapForSharing(const Catalog& catalog);
// The SHA-256 (lowercase hex) of the sorted "uid|number|name|parent uid" lines of that list, so the
// same tree read in another order gives the same fingerprint.
QString placeMapFingerprint(const Catalog& catalog);
QString placeMapFingerprint(const std::vector<PlaceImport>& list);
// Compares the organisation's places with the local tree; reads only. Numbers are not compared.
PlaceMapDifference whatTheMapWouldDo(const Catalog& catalog, const std::vector<SharedPlace>& map);
// Takes away the local places whose uid is not kept, deepest first; a place that still holds objects
// or places stays and is named in `kept`. Each removal is a write of its own.
PlaceMirrorResult mirrorPlaces(const Catalog& catalog, const std::set<QString>& keeping);

} // namespace tessarin
