#pragma once

#include "TessarinCore/Error.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

class PlaceError : public Error {
public:
    enum class Case { notFound, noName, notEmpty, intoItself };
    static PlaceError notFound() { return PlaceError(Case::notFound, QStringLiteral("No such place")); }
    static PlaceError noName() { return PlaceError(Case::noName, QStringLiteral("A place needs a name")); }
    static PlaceError notEmpty(const QString& name) {
        return PlaceError(Case::notEmpty, name + QStringLiteral(" still holds objects or places"));
    }
    static PlaceError intoItself() {
        return PlaceError(Case::intoItself, QStringLiteral("A place cannot be put inside itself"));
    }
    Case kind() const noexcept { return kind_; }
    bool operator==(const PlaceError& other) const {
        return kind_ == other.kind_ && message() == other.message();
    }

private:
    PlaceError(Case kind, QString text) : Error(std::move(text)), kind_(kind) {}
    Case kind_;
};

struct PlaceMoveResult {
    std::vector<qint64> moved; // ascending
    // Objects that stood elsewhere than expected: their current place, none when unplaced.
    std::map<qint64, std::optional<qint64>> conflicts;
    // The location entry recorded for the moved objects; none when nothing moved.
    std::optional<qint64> entry;

    bool operator==(const PlaceMoveResult&) const = default;
};

// The library's own uid; a new random one is stored first when there is none.
QString libraryUID(const Catalog& catalog);

// A new uid for a place or a library: 12 characters drawn evenly, with the system's secure random
// source, from 31 letters and digits that cannot be mistaken for one another (no i, l, o, 0 or 1).
QString randomUID();

// Place id → live objects kept in it or anywhere under it; places without any are absent.
std::map<qint64, int> placeCounts(const Catalog& catalog);

// Moves the objects not already at the place with one location entry dated `date`, and rewrites their
// location fields. With `expecting`, an object standing elsewhere than its entry says is left alone
// and reported as a conflict. Throws PlaceError::notFound for an unknown place before writing.
PlaceMoveResult moveObjects(const Catalog& catalog, const std::vector<qint64>& ids, qint64 to,
                            const std::optional<QString>& by, const std::optional<QString>& reason,
                            const QString& date,
                            const std::optional<std::map<qint64, std::optional<qint64>>>& expecting);

} // namespace tessarin
