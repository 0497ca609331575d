#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportCallbacks.h"
#include "TessarinCatalog/Export/ExportParts.h"

#include <optional>
#include <vector>

namespace tessarin {

class TessarinLibrary;

// The one entry of every file export: hands the selection to the run that serves the target and
// returns its summary. The archive target is refused with ArchiveError::notSignedIn (pushing does
// not come this way); the errors of the Europeana run, the run with parts and a failed CSV write
// pass through.
ExportSummary exportSelection(const TessarinLibrary& library, const std::vector<qint64>& ids,
                              ExportTarget target, const QString& folder, bool embedMetadata, bool scaleBar,
                              const std::optional<ExportParts>& parts, LidoFiles lido,
                              const ExportProgressCallback& progress = {});

} // namespace tessarin
