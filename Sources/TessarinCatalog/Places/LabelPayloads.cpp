/*
 * Builds and reads the colon-joined text of a label. Both readers split with labelPieces and then
 * demand exactly three pieces with their own prefix in front. They differ in one point: the place
 * reader splits at every colon, while the object reader stops after two pieces and takes the rest
 * whole.
 */
#include "TessarinCatalog/Places/LabelPayloads.h"

#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/StorePlaces/Places.h"

#include <vector>

namespace tessarin {

namespace {

QString payloadOf(const QString& kind, const QString& library, const QString& uid) {
    return kind + QLatin1Char(':') + library + QLatin1Char(':') + uid;
}

// Splits at colons, dropping empty pieces; with a limit, the piece after the last split is the
// untouched rest of the text.
std::vector<QString> labelPieces(const QString& text, std::optional<int> limit) {
    const QString trimmed = text.trimmed();
    std::vector<QString> pieces;
    qsizetype start = 0;
    while (start <= trimmed.size()) {
        // With a limit of 3, "K:L:a:b" gives "K", "L" and "a:b"; without one it gives four pieces.
        // Dropped empty pieces do not count towards the limit, so "K::L:a" still gives "K", "L"
        // and "a".
        if (limit && int(pieces.size()) == *limit - 1) {
            const QString rest = trimmed.mid(start);
            if (!rest.isEmpty())
                pieces.push_back(rest);
            break;
        }
        qsizetype colon = trimmed.indexOf(QLatin1Char(':'), start);
        if (colon < 0)
            colon = trimmed.size();
        if (colon > start)
            pieces.push_back(trimmed.mid(start, colon - start));
        start = colon + 1;
    }
    return pieces;
}

} // namespace

QString labelPayload(const Catalog& catalog, const Place& place) {
    return payloadOf(placeLabelPrefix, libraryUID(catalog), place.uid);
}

QString objectLabelPayload(const Catalog& catalog, const QString& objectUID) {
    return payloadOf(objectLabelPrefix, libraryUID(catalog), objectUID);
}

std::optional<PlaceLabelText> parsePlaceLabel(const QString& text) {
    const std::vector<QString> pieces = labelPieces(text, std::nullopt);
    // The size is tested first so that pieces[0] exists. A further colon inside a uid makes a
    // fourth piece, and the text is refused.
    if (pieces.size() != 3 || pieces[0] != placeLabelPrefix)
        return std::nullopt;
    return PlaceLabelText{pieces[1], pieces[2]};
}

std::optional<ObjectLabelText> parseObjectLabel(const QString& text) {
    const std::vector<QString> pieces = labelPieces(text, 3);
    if (pieces.size() != 3 || pieces[0] != objectLabelPrefix)
        return std::nullopt;
    return ObjectLabelText{pieces[1], pieces[2]};
}

} // namespace tessarin
