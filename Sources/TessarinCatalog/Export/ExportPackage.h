#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportCallbacks.h"

#include <QByteArray>
#include <vector>

namespace tessarin {

class TessarinLibrary;
struct ExportRecord;

// Each object as an archive takes it in: the master, a JPEG access copy carrying the record's XMP,
// the master's sidecar, the Dublin Core and JSON-LD records unless `embedMetadata`, its
// collection-management history and its sitting's colour profile. Never throws.
ExportSummary exportPackage(const TessarinLibrary& library, const std::vector<qint64>& ids,
                            const QString& folder, bool embedMetadata, bool scaleBar,
                            const ExportProgressCallback& progress = {});

// One object's package named by `base` in `folder`. Throws when a step fails. Answers what the
// written package lacks, for the export's results, or nothing when it is whole.
std::optional<QString> writePackage(const TessarinLibrary& library, qint64 id, const QString& original,
                                    const QString& folder, const QString& base, const ExportRecord& record,
                                    bool embedMetadata, bool scaleBar, const ExportReport& report);

// The object's collection-management history as the package's JSON file; none without entries.
std::optional<QByteArray> collectionHistory(const TessarinLibrary& library, qint64 id);

} // namespace tessarin
