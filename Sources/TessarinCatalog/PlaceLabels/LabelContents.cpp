/*
 * Gathers the texts printed on labels from the catalogue and leaves layout and drawing to others.
 * Place labels come from one pass over the place tree, object labels from one query per object
 * joined with its metadata values. Both fill the same Label type, whose payload is made by a
 * separate function for each sort.
 */
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Connection.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/PlaceLabels/PlaceLabels.h"
#include "TessarinCatalog/Places/LabelPayloads.h"
#include "TessarinCatalog/StorePlaces/Places.h"

#include <QFileInfo>
#include <QStringList>
#include <set>

namespace tessarin {

namespace {

// The trimmed record values that are not blank.
QStringList presentValues(const std::map<QString, QString>& values, std::initializer_list<const char*> keys) {
    // The result follows the order of the keys, and a missing key and a blank value are dropped
    // alike, so an empty list tells the caller to use its fallback.
    QStringList present;
    for (const char* key : keys) {
        const auto found = values.find(QString::fromLatin1(key));
        if (found != values.end() && !found->second.trimmed().isEmpty())
            present << found->second.trimmed();
    }
    return present;
}

} // namespace

std::vector<PlaceLabels::Label> placeLabels(const Catalog& catalog, qint64 placeId, bool below) {
    const std::vector<Place> all = places(catalog);
    const auto first =
        std::find_if(all.begin(), all.end(), [placeId](const Place& p) { return p.id == placeId; });
    if (first == all.end())
        return {};
    // These pointers lead into `all`, which must stay unchanged until the labels are built.
    std::vector<const Place*> chosen{&*first};
    if (below) {
        std::set<qint64> taken{placeId};
        // One forward pass finds every depth because a place taken here counts as a parent for
        // those after it. This relies on places() listing parents before their children.
        for (auto it = std::next(first); it != all.end(); ++it)
            if (it->parentID && taken.contains(*it->parentID)) {
                taken.insert(it->id);
                chosen.push_back(&*it);
            }
    }
    std::vector<PlaceLabels::Label> labels;
    for (const Place* place : chosen)
        labels.push_back(
            {labelPayload(catalog, *place), place->numberLabel(), place->name, place->pathText(), {}});
    return labels;
}

std::vector<PlaceLabels::Label> objectLabels(const Catalog& catalog, const std::vector<qint64>& ids) {
    std::vector<PlaceLabels::Label> labels;
    for (qint64 id : ids) {
        const auto row = catalog.writer().read([id](Connection& db) {
            return db.fetchOne(
                QStringLiteral("SELECT uid, filename FROM objects WHERE id = ? AND deleted_at IS NULL"),
                {id});
        });
        if (!row)
            continue;
        const std::map<QString, QString> values = metadataValues(catalog, id);
        // Only the last suffix goes, so "find.12.tif" gives "find.12". It stands in for a blank
        // inventory number and for a missing type and material.
        const QString baseName = QFileInfo((*row)[1].optText().value_or(QString())).completeBaseName();
        const QStringList number = presentValues(values, {"inventory_no"});
        const QStringList kind = presentValues(values, {"object_type", "material"});
        // The site is used only when the find place is blank; parish and context follow either
        // one.
        QStringList where = presentValues(values, {"find_place"});
        if (where.isEmpty())
            where = presentValues(values, {"site"});
        where << presentValues(values, {"parish", "context"});
        labels.push_back({objectLabelPayload(catalog, (*row)[0].optText().value_or(QString())),
                          number.isEmpty() ? baseName : number.front(),
                          kind.isEmpty() ? baseName : kind.join(QStringLiteral(", ")),
                          where.join(QStringLiteral(" · ")),
                          presentValues(values, {"find_lat", "find_lon"}).join(QStringLiteral(", "))});
    }
    return labels;
}

} // namespace tessarin
