/*
 * Builds the subquery once, on first use; dropping NULL sources keeps a caller's NOT IN able to
 * match.
 */
#include "TessarinCatalog/Objects/ChartPhotographs.h"

namespace tessarin {

const QString& chartOnlyPhotographs() {
    static const QString subquery = QStringLiteral("(SELECT source_object_id FROM reference_cards WHERE "
                                                   "source_object_id IS NOT NULL AND source_is_find = 0)");
    return subquery;
}

} // namespace tessarin
