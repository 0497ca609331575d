/*
 * Reads an object's card and its box from the catalogue, each inside readOrAbsent, so a
 * std::exception thrown on the way is logged and the caller gets an empty optional.
 */
#include "TessarinUI/Model/Edit/ReadOrAbsent.h"

#include "TessarinCatalog/ObjectPictures/DevelopInputs.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Chart/ReferenceCard.h"

namespace tessarin {

std::optional<ReferenceCard> referenceCardOrNone(const Catalog& catalog, qint64 objectId) {
    return readOrAbsent<std::optional<ReferenceCard>>(
        [&]() -> std::optional<ReferenceCard> {
            const std::optional<qint64> card = referenceCardID(catalog, objectId);
            // The card itself is read only when the object has a card id. Both reads sit in the
            // one lambda, so a failure of either gives none.
            return card ? referenceCard(catalog, *card) : std::nullopt;
        },
        std::nullopt, "Reading the object's card");
}

std::optional<QRectF> developBoxOrNone(const Catalog& catalog, qint64 objectId) {
    return readOrAbsent<std::optional<QRectF>>([&] { return developBox(autoDims(catalog, objectId)); },
                                               std::nullopt, "Reading the object's box");
}

} // namespace tessarin
