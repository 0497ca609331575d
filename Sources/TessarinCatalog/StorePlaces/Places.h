#pragma once

#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class Catalog;
class Connection;

// One place of the physical store, as the tree is read.
struct Place {
    qint64 id = 0;
    QString uid;
    qint64 number = 0;
    std::optional<qint64> parentID;
    QString name;
    int depth = 0;
    // The names from the top level down to this place.
    std::vector<QString> path;

    QString numberLabel() const;
    // The path joined with " › ".
    QString pathText() const;
    bool operator==(const Place&) const = default;
};

// Over all of a place's fields, as its equality compares them.
size_t qHash(const Place& place, size_t seed = 0);

// A search of the form "/level value": the level as the storage levels in use spell it.
struct LevelQuery {
    QString level;
    std::optional<QString> value;

    bool operator==(const LevelQuery&) const = default;
};

// Every place, depth first: each place right after its parent, siblings in a file browser's order.
std::vector<Place> places(const Catalog& catalog);
// The same, read on a connection already in a transaction: inside a write it sees the write so far.
std::vector<Place> places(Connection& db);

// The ids of the places of `after` whose path is not the one they had in `before` (new places too):
// those renamed or moved, and every place under them.
std::set<qint64> placesWithNewPaths(const std::vector<Place>& before, const std::vector<Place>& after);

// The place with that row id as places() gives it, or none; a place the tree does not reach (its
// parent missing, or on a loop of parents) is not found either.
std::optional<Place> place(const Catalog& catalog, qint64 id);
// The first place in tree order whose uid is exactly the text, or none.
std::optional<Place> place(const Catalog& catalog, const QString& uid);

// "/Shelf B" gives the level Shelf and the value B; none unless the first word names a level in use.
std::optional<LevelQuery> parseLevelQuery(const Catalog& catalog, const QString& text);

// The places at the level's depth named by the value (all of them without a value), in tree order.
std::vector<Place> places(const Catalog& catalog, const LevelQuery& matching);

// Where the newest location entry of an object puts it: a place's uid and the names of its path.
struct RecordedLocation {
    std::optional<QString> placeUID;
    std::vector<QString> path;
};

// Which of an object's location entries counts as its newest: the one of the latest date (then the
// one recorded last), which is where the object stands; or simply the one recorded last, which says
// whether a move was followed by another, whatever dates the two bear.
enum class LocationOrder { byDate, byRecording };

// Object id → the newest location entry of every live object that has one.
std::map<qint64, RecordedLocation> latestLocations(const Catalog& catalog,
                                                   LocationOrder order = LocationOrder::byDate);
std::map<qint64, RecordedLocation> latestLocations(Connection& db,
                                                   LocationOrder order = LocationOrder::byDate);

// Object id → place id for every live object whose newest location entry names a known place.
std::map<qint64, qint64> currentPlaces(const Catalog& catalog, LocationOrder order = LocationOrder::byDate);
std::map<qint64, qint64> currentPlaces(Connection& db, LocationOrder order = LocationOrder::byDate);

// The ids, ascending, of the live objects whose current place is the place (or, with below, the
// place or any place under it).
std::vector<qint64> objects(const Catalog& catalog, qint64 inPlace, bool below);
// On a connection already in a transaction: the objects whose current place is one of the places,
// and those whose current place is one of them or lies under one.
std::vector<qint64> objectsIn(Connection& db, const std::set<qint64>& inPlaces);
std::vector<qint64> objectsBelow(Connection& db, const std::set<qint64>& inPlaces);
// The same in one read of its own.
std::vector<qint64> objectsBelow(const Catalog& catalog, const std::set<qint64>& inPlaces);

} // namespace tessarin
