#pragma once

#include <QtGlobal>

namespace tessarin {

class Catalog;
struct Presentation;

// The object's stored look; chart-true when none is stored. Stored values are returned untidied.
Presentation presentation(const Catalog& catalog, qint64 of);
// Stores the tidied look in the object's recipe (a chart-true look removes it) and notes the change
// in the object's provenance.
void setPresentation(const Catalog& catalog, qint64 objectId, const Presentation& presentation,
                     bool automatic);

} // namespace tessarin
