#include "TessarinCatalog/Places/FindSpotStore.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/Places/FindSpot.h"
#include "TessarinCore/Records/RecordText.h"

namespace tessarin {

std::map<QString, QString> setFindSpot(const Catalog& catalog, qint64 object,
                                       const std::optional<FindSpot::Spot>& spot) {
    using namespace FindSpot;
    std::map<QString, QString> before;
    catalog.writer().write([&](Connection& db) {
        for (const QString& key : {latitudeKey, longitudeKey, placeKey, contextKey})
            before[key] =
                db.fetchValue(QStringLiteral("SELECT value FROM metadata WHERE object_id = ? AND field = ?"),
                              {object, key})
                    .optText()
                    .value_or(QString());
        QString context = before[contextKey];
        const auto oldLatitude = FindCoordinate::latitude(before[latitudeKey]);
        const auto oldLongitude = FindCoordinate::longitude(before[longitudeKey]);
        if (oldLatitude && oldLongitude) {
            const QString oldPlace = before[placeKey];
            const Spot old{*oldLatitude, *oldLongitude,
                           oldPlace.isEmpty() ? std::nullopt : std::optional<QString>(oldPlace)};
            context.remove(old.words());
        }
        context = withoutCoordinates(context);
        if (spot)
            context = context.isEmpty() ? spot->words() : context + "; " + spot->words();
        setMetadata(db, object, latitudeKey, spot ? QString::number(spot->latitude, 'f', 6) : QString());
        setMetadata(db, object, longitudeKey, spot ? QString::number(spot->longitude, 'f', 6) : QString());
        setMetadata(db, object, placeKey, spot ? spot->place.value_or(QString()) : QString());
        setMetadata(db, object, contextKey, context);
    });
    return before;
}

} // namespace tessarin
