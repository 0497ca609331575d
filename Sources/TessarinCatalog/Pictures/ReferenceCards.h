#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
struct ChartProfile;
struct ChartReading;
struct Point;
struct ReferenceCard;

// The reference cards of the catalogue and the objects' links to them. Each call runs in one
// transaction and rethrows database errors.

// Keeps a chart reading as a new card and returns its id. Throws ReferenceCardError::noName for a
// name that is empty once trimmed, ::notCalibrated when the reading gives no balance (or, for a
// classic chart, no tone). The source photograph moves to Reference cards unless it is kept as a
// find, the chart having been photographed beside an object.
qint64 addReferenceCard(const Catalog& catalog, const ChartReading& reading, const QString& name,
                        const std::optional<QString>& sessionDate, const std::optional<QString>& description,
                        std::optional<qint64> sourceObjectID,
                        const std::optional<std::vector<Point>>& corners, std::optional<double> exposureEV,
                        bool sourceIsFind = false);
// Every card that reads, dated sittings first (latest date first), then the newest card first.
std::vector<ReferenceCard> referenceCards(const Catalog& catalog);
// One card as stored; none when the row is missing or does not read.
std::optional<ReferenceCard> referenceCard(const Catalog& catalog, qint64 id);
// Rewrites the three texts (trimmed, empty ones stored as none). Throws ReferenceCardError::noName.
void updateReferenceCard(const Catalog& catalog, qint64 id, const QString& name,
                         const std::optional<QString>& sessionDate,
                         const std::optional<QString>& description);
void saveProfile(const Catalog& catalog, const ChartProfile& profile, qint64 forCard);
// The objects' links are cleared by the database.
void deleteReferenceCard(const Catalog& catalog, qint64 id);

// Live objects linked to the card.
std::vector<qint64> objectsUsingCard(const Catalog& catalog, qint64 card);
// How many live objects are linked to the card; 0 when that cannot be read.
int referenceCardUses(const Catalog& catalog, qint64 card);
// Links every listed object to the card, or unlinks them without one; nothing for an empty list.
void setReferenceCard(const Catalog& catalog, std::optional<qint64> card, const std::vector<qint64>& objects);
// The object's reference card id; none when the object is missing or has no card.
std::optional<qint64> referenceCardID(const Catalog& catalog, qint64 of);
// The links of the listed objects that have one, trashed objects included.
std::map<qint64, qint64> referenceCardIDs(const Catalog& catalog, const std::vector<qint64>& of);

// An earlier link of an object, kept to put it back.
struct ReferenceCardLink {
    qint64 object = 0;
    std::optional<qint64> card;
    bool operator==(const ReferenceCardLink&) const = default;
};
void restoreReferenceCards(const Catalog& catalog, const std::vector<ReferenceCardLink>& links);

// The first ten characters of the object's capture time; none when missing or shorter.
std::optional<QString> captureDay(const Catalog& catalog, qint64 of);
// Live objects captured on that day (a "yyyy-MM-dd" text), by ascending id.
std::vector<qint64> objectsCapturedOn(const Catalog& catalog, const QString& day);

} // namespace tessarin
