#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportCallbacks.h"

#include <vector>

namespace tessarin {

class TessarinLibrary;
struct ExportRecord;

// Each object's picture as shown, as a TIFF in Adobe RGB and a JPEG in sRGB carrying the record's
// XMP, with the XMP, Dublin Core and JSON-LD files beside them unless `embedMetadata`. Never throws.
ExportSummary exportImageSets(const TessarinLibrary& library, const std::vector<qint64>& ids,
                              const QString& folder, bool embedMetadata, bool scaleBar,
                              const ExportProgressCallback& progress = {});

// One object's image set named by `base` in `folder`. Throws when a step fails; the original exists.
void writeImageSet(const TessarinLibrary& library, qint64 id, const QString& original,
                   const ExportRecord& record, const QString& folder, const QString& base, bool embedMetadata,
                   bool scaleBar, const ExportReport& report);

} // namespace tessarin
