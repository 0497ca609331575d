/*
 * Keeps an object's look under one key of its adjustments recipe, beside the other edits stored
 * there. A chart-true look is represented by the absence of that key, which is why reading falls
 * back to it when the recipe or the key is missing or holds no JSON object.
 */
#include "TessarinCatalog/Pictures/PresentationStore.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Pictures/AdjustmentsRecipe.h"
#include "TessarinCore/Picture/Presentation.h"

namespace tessarin {

namespace {
const QString presentationKey = QStringLiteral("presentation");
}

Presentation presentation(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([of](Connection& db) {
        const auto stored = adjustmentsRecipe(db, of);
        if (!stored || !stored->recipe.value(presentationKey).isObject())
            return Presentation::chartTrue();
        return Presentation::fromStored(stored->recipe.value(presentationKey).toObject());
    });
}

void setPresentation(const Catalog& catalog, qint64 objectId, const Presentation& presentation,
                     bool automatic) {
    // Tidying comes before the chart-true test, so a look that becomes chart-true only by tidying
    // is removed too.
    const Presentation tidy = presentation.tidied();
    catalog.writer().write([&](Connection& db) {
        AdjustmentsRecipe stored = adjustmentsRecipeOrNew(db, objectId);
        QString detail;
        if (tidy.isChartTrue()) {
            stored.recipe.remove(presentationKey);
            detail = QStringLiteral("presentation chart-true");
        } else {
            stored.recipe.insert(presentationKey, tidy.toJson());
            // The flag changes nothing but this note.
            detail = automatic ? QStringLiteral("presentation auto") : QStringLiteral("presentation");
        }
        storeAdjustment(db, objectId, std::move(stored), detail);
    });
}

} // namespace tessarin
