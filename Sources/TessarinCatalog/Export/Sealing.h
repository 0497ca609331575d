#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"

#include <QString>
#include <optional>

namespace tessarin {

class TessarinLibrary;
struct ImageScaleMetadata;

// Seals one written export picture with the library's sealer and notes the outcome in its seal
// log. Without a sealer the picture stays byte for byte as written and nothing is noted. Never
// throws: sealing never fails an export.
void sealWritten(const TessarinLibrary& library, const QString& path, ImageExportFormat format, qint64 id,
                 const std::optional<ImageScaleMetadata>& ism);

} // namespace tessarin
