// The assistant's map look-up: a place search on the map's place-name service.
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"

#include "TessarinCatalog/AiAdmin/AIAdminTools.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Places/Geocoder.h"
#include "TessarinUI/Model/Places/MapServices.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace tessarin {

namespace {

constexpr size_t mostHits = 5;

double sixDecimals(double degrees) {
    return std::round(degrees * 1e6) / 1e6;
}

// Locality, county, region and country, each once, in that order.
QString detail(const Geocoder::Place& place) {
    QStringList parts;
    for (const auto& part :
         {place.locality, place.subAdministrativeArea, place.administrativeArea, place.country})
        if (part && !part->isEmpty() && !parts.contains(*part))
            parts << *part;
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString AIAdminModel::findPlaceHits(const std::vector<Geocoder::Place>& places, const QString& query) {
    QJsonArray hits;
    for (size_t i = 0; i < places.size() && i < mostHits; ++i) {
        const Geocoder::Place& place = places[i];
        hits.append(QJsonObject{{"name", place.name.value_or(query)},
                                {"detail", detail(place)},
                                {"latitude", sixDecimals(place.latitude)},
                                {"longitude", sixDecimals(place.longitude)}});
    }
    return AIAdminTools::json(hits);
}

void AIAdminModel::aiFindPlace(const std::optional<QString>& query,
                               std::function<void(AIAdminChannel::Response)> answer) {
    using AIAdminChannel::Response;
    const QString trimmed = query.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) {
        answer(
            Response::failure(QStringLiteral("query is required: a place name, e.g. 'Sandby borg, Öland'.")));
        return;
    }
    auto* geocoder = new Geocoder(MapServices::geocoderAddress(model_.defaults()), this);
    geocoder->search(trimmed, [geocoder, trimmed, answer = std::move(answer)](Geocoder::Found found) {
        geocoder->deleteLater();
        // An unreached service answers like an empty search: the assistant only needs to know
        // that this query gave no place.
        if (!found.reached || found.places.empty())
            answer(Response::failure("Nothing found on the map for " + trimmed + "."));
        else
            answer(Response::success(findPlaceHits(found.places, trimmed)));
    });
}

} // namespace tessarin
