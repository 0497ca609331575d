/*
 * Reads an object's find spot out of its metadata texts and writes it back there, keeping the free
 * context text in step. Reader and writer both go through spotOf, so they agree on when stored
 * texts count as a spot. The writer fetches the four old texts, works out the new context from
 * them, stores everything inside a single write and hands the old texts back.
 */
#include "TessarinCatalog/Places/FindSpotStore.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/Places/FindSpot.h"
#include "TessarinCore/Records/RecordText.h"

namespace tessarin {

namespace {

// A missing key reads as an empty text. Both coordinates must parse or there is no spot at all,
// even when a place name is stored; an empty place name becomes no name.
std::optional<FindSpot::Spot> spotOf(const std::map<QString, QString>& values) {
    auto text = [&](const QString& key) {
        const auto found = values.find(key);
        return found == values.end() ? QString() : found->second;
    };
    const auto latitude = FindCoordinate::latitude(text(FindSpot::latitudeKey));
    const auto longitude = FindCoordinate::longitude(text(FindSpot::longitudeKey));
    if (!latitude || !longitude)
        return std::nullopt;
    const QString place = text(FindSpot::placeKey);
    return FindSpot::spot(*latitude, *longitude,
                          place.isEmpty() ? std::nullopt : std::optional<QString>(place));
}

// The context text with the spot's words (or place) replaced once, or the new place added.
QString contextFor(QString context, const std::optional<FindSpot::Spot>& old,
                   const std::optional<FindSpot::Spot>& spot) {
    QStringList replaced;
    // The words are tried first; the place name is looked for only when the words do not occur in
    // the context.
    if (old) {
        replaced << old->words();
        if (old->place)
            replaced << *old->place;
    }
    const QString place = spot ? spot->place.value_or(QString()) : QString();
    bool found = false;
    for (const QString& text : replaced) {
        const int at = int(context.indexOf(text));
        // An empty text would match at position 0 and push the new place in front of the context,
        // so it is passed over.
        if (text.isEmpty() || at < 0)
            continue;
        context.replace(at, text.size(), place);
        found = true;
        break;
    }
    if (!found && !place.isEmpty())
        context = context.trimmed().isEmpty() ? place : context + QStringLiteral("; ") + place;
    // Taking a place away can leave its separator behind: "Trench 4; Old Mill" without "Old Mill"
    // is "Trench 4; ", which is cut back to "Trench 4". A text of separators alone ends up empty.
    int start = 0;
    int end = int(context.size());
    auto strip = [](QChar c) { return c == QLatin1Char(';') || c.isSpace(); };
    while (start < end && strip(context[start]))
        ++start;
    while (end > start && strip(context[end - 1]))
        --end;
    return context.mid(start, end - start);
}

} // namespace

std::optional<FindSpot::Spot> findSpot(const Catalog& catalog, qint64 of) {
    return spotOf(metadataValues(catalog, of));
}

std::map<QString, QString> setFindSpot(const Catalog& catalog, qint64 object,
                                       const std::optional<FindSpot::Spot>& given) {
    using namespace FindSpot;
    const std::optional<Spot> spot = given ? std::optional(given->asStored()) : std::nullopt;
    std::map<QString, QString> before;
    catalog.writer().write([&](Connection& db) {
        std::map<QString, QString> values;
        for (const QString& key : {latitudeKey, longitudeKey, placeKey, contextKey}) {
            values[key] =
                db.fetchValue(QStringLiteral("SELECT value FROM metadata WHERE object_id = ? AND field = ?"),
                              {object, key})
                    .optText()
                    .value_or(QString());
            before[key] = values[key];
        }
        const QString context = contextFor(values[contextKey], spotOf(values), spot);
        // Six decimals are written whatever the value, so 12.5 becomes "12.500000". Without a
        // spot, the coordinates and the place name are set to empty texts.
        setMetadata(db, object, latitudeKey, spot ? QString::number(spot->latitude, 'f', 6) : QString());
        setMetadata(db, object, longitudeKey, spot ? QString::number(spot->longitude, 'f', 6) : QString());
        setMetadata(db, object, placeKey, spot ? spot->place.value_or(QString()) : QString());
        setMetadata(db, object, contextKey, context);
    });
    return before;
}

} // namespace tessarin
