#pragma once

#include <QString>
#include <optional>

// Where an object was found, as its record keeps it.
namespace tessarin::FindSpot {

// The record keys of a find spot and of the free-text context that names it in words.
inline const QString latitudeKey = QStringLiteral("find_lat");
inline const QString longitudeKey = QStringLiteral("find_lon");
inline const QString placeKey = QStringLiteral("find_place");
// Whether the find spot may show on the web archive's public map.
inline const QString publicKey = QStringLiteral("find_public");
inline const QString contextKey = QStringLiteral("context");

// The text with every coordinate pair ("37.97150, 23.72570", bracketed or not; at least four
// decimals) taken out, then the list separators left empty by that, then trimmed. Never fails.
QString withoutCoordinates(const QString& text);

// A find spot in decimal degrees, with the place's name when known.
struct Spot {
    double latitude = 0;
    double longitude = 0;
    std::optional<QString> place;

    // The point as "lat, lon" with five decimals.
    QString coordinates() const;
    // "Name (lat, lon)" or "lat, lon", five decimals.
    QString words() const;
    // The spot as the record keeps it, six decimals to a coordinate, so that texts made from it
    // read as the record reads later.
    Spot asStored() const;
    bool operator==(const Spot&) const = default;
};

// A spot whose place is trimmed of white space and line breaks; a blank place is none.
Spot spot(double latitude, double longitude, const std::optional<QString>& place);

} // namespace tessarin::FindSpot
