#pragma once

#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"

#include <QImage>
#include <optional>

namespace tessarin {

class TessarinLibrary;

// What the edit step shows of an opened object, read in one call away from the window: the facts of
// its panel and, for a stage that shows the stored picture, that picture decoded.
struct EditViewOpening {
    // None for an object the catalogue does not know or cannot read.
    std::optional<ObjectDetails> details;
    // Null when it was not asked for, or the object has no stored picture or it cannot be read.
    QImage picture;
};

EditViewOpening readEditViewOpening(const TessarinLibrary& library, qint64 objectId, bool withPicture);

} // namespace tessarin
