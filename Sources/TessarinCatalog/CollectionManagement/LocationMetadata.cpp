/*
 * Writes where an object stands into its metadata as internal_location and internal_shelf. The
 * place tree and the objects' current places are read first, the objects are grouped by place, and
 * the texts of a place are then worked out once for all it holds. The stored values are copies of
 * what the tree and the levels say, so a write that changes either must be followed by a refresh.
 */
#include "TessarinCatalog/CollectionManagement/LocationMetadata.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"
#include "TessarinCore/Text/TextTrim.h"

#include <QRegularExpression>
#include <QStringList>
#include <map>

namespace tessarin {

QString locationText(const Place& place, const std::vector<QString>& levels) {
    QStringList parts;
    // A path may be deeper than the levels: with two levels and three names, the third is added
    // bare.
    for (size_t i = 0; i < place.path.size(); ++i)
        parts.append(i < levels.size() ? StorageLevels::named(place.path[i], levels[i]) : place.path[i]);
    return parts.join(QStringLiteral(" \u00B7 "));
}

std::optional<QString> valueAtLevel(const QString& level, const Place& place,
                                    const std::vector<QString>& levels) {
    size_t at = 0;
    while (at < levels.size() && levels[at].compare(level, Qt::CaseInsensitive) != 0)
        ++at;
    // Either the level is unknown or the place ends above it: a path of two names has nothing at
    // index 2.
    if (at >= levels.size() || at >= place.path.size())
        return std::nullopt;
    // Escaped because a level's name may hold characters with a meaning in patterns. For the level
    // Shelf, "shelf 12" gives "12", and a name that is just "Shelf" leaves nothing and counts as
    // none.
    const QRegularExpression levelWord(u'^' + QRegularExpression::escape(level) + QStringLiteral("\\s*"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QString value = TextTrim::trimSpacesAndTabs(QString(place.path[at]).remove(levelWord));
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

int refreshLocationMetadata(const Catalog& catalog, const std::optional<std::set<qint64>>& only) {
    const std::vector<QString> levels = storageLevels(catalog).levels;
    return catalog.writer().write([&](Connection& db) { return refreshLocationMetadata(db, levels, only); });
}

int refreshLocationMetadata(Connection& db, const std::vector<QString>& levels,
                            const std::optional<std::set<qint64>>& only) {
    std::map<qint64, Place> byId;
    for (const Place& place : places(db))
        byId.emplace(place.id, place);
    std::map<qint64, std::vector<qint64>> objectsByPlace;
    // An `only` that is given but empty selects no object, whereas none at all selects every
    // placed one.
    for (const auto& [object, place] : currentPlaces(db))
        if (!only || only->count(object))
            objectsByPlace[place].push_back(object);
    int differed = 0;
    for (const auto& [placeID, objects] : objectsByPlace) {
        const auto place = byId.find(placeID);
        // Objects whose place is not in the tree keep the values they have.
        if (place == byId.end())
            continue;
        const QString text = locationText(place->second, levels).trimmed();
        const QString shelf =
            valueAtLevel(QStringLiteral("Shelf"), place->second, levels).value_or(QString());
        for (const qint64 object : objects) {
            const QString stored =
                db.fetchValue(QStringLiteral("SELECT value FROM metadata WHERE object_id = ? AND field = ?"),
                              {object, QStringLiteral("internal_location")})
                    .optText()
                    .value_or(QString());
            // A missing value counts as empty text. The count follows the location text alone, so
            // a change in the shelf is written but not counted.
            if (stored != text)
                ++differed;
            setMetadata(db, object, QStringLiteral("internal_location"), text);
            setMetadata(db, object, QStringLiteral("internal_shelf"), shelf);
        }
    }
    return differed;
}

std::vector<qint64> relocateHeldObjects(Connection& db, const std::vector<QString>& levels,
                                        const std::set<qint64>& inPlaces) {
    const std::vector<qint64> held = objectsBelow(db, inPlaces);
    // With nothing held the refresh would select no object, so reading the whole tree is spared.
    if (!held.empty())
        refreshLocationMetadata(db, levels, std::set<qint64>(held.begin(), held.end()));
    return held;
}

} // namespace tessarin
