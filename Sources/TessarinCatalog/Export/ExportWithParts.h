#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportCallbacks.h"

#include <QStringList>
#include <vector>

namespace tessarin {

class TessarinLibrary;
struct ExportParts;

// The chosen objects each in a folder of their own, with their angle views in "angles" and their
// attachments in "attachments"; CSV and one-file LIDO gather every record into one file at the top.
// Throws only when the plan cannot be read or that one file cannot be written.
ExportSummary exportWithParts(const TessarinLibrary& library, const std::vector<qint64>& ids,
                              ExportTarget target, const QString& folder, const ExportParts& parts,
                              bool embedMetadata, bool scaleBar, LidoFiles lido,
                              const ExportProgressCallback& progress = {});

// Removes each listed folder that holds nothing; never fails.
void removeEmpty(const QStringList& folders);

// The name of the single file of a one-file LIDO export.
inline constexpr const char* kExportLidoName = "tessarin-lido.xml";

} // namespace tessarin
