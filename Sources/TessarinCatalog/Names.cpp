/*
 * Trims before testing for emptiness, so white space alone throws too.
 */
#include "TessarinCatalog/Names.h"

namespace tessarin {

QString name(const QString& text) {
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw NameError::empty();
    return trimmed;
}

} // namespace tessarin
