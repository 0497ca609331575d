/*
 * Formats find spots as text and takes coordinate pairs back out of free text.
 */
#include "TessarinCore/Places/FindSpot.h"

#include <QRegularExpression>

namespace tessarin::FindSpot {

QString withoutCoordinates(const QString& text) {
    static const QRegularExpression pair(
        QStringLiteral(R"(\s*\(?\s*-?\d{1,3}\.\d{4,}\s*,\s*-?\d{1,3}\.\d{4,}\s*\)?)"));
    static const QRegularExpression emptyEntries(QStringLiteral(R"((\s*;\s*)+(?=;|$))"));
    static const QRegularExpression leadingSeparator(QStringLiteral(R"(^\s*;\s*)"));
    QString result = text;
    // The order matters: "Athens; 37.97150, 23.72570; Agora" first becomes "Athens;; Agora", then
    // loses the doubled separator. A pair at the start leaves "; Agora", which the last pattern
    // cleans up.
    result.remove(pair);
    result.remove(emptyEntries);
    result.remove(leadingSeparator);
    return result.trimmed();
}

QString Spot::coordinates() const {
    return QString::number(latitude, 'f', 5) + ", " + QString::number(longitude, 'f', 5);
}

QString Spot::words() const {
    if (place && !place->trimmed().isEmpty())
        return place->trimmed() + " (" + coordinates() + ")";
    return coordinates();
}

Spot spot(double latitude, double longitude, const std::optional<QString>& place) {
    const QString trimmed = place.value_or(QString()).trimmed();
    return {latitude, longitude, trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed)};
}

Spot Spot::asStored() const {
    // Rounds by printing and parsing again, so 23.72570049 becomes the same double that reading
    // "23.725700" gives.
    const auto kept = [](double degrees) { return QString::number(degrees, 'f', 6).toDouble(); };
    return {kept(latitude), kept(longitude), place};
}

} // namespace tessarin::FindSpot
