#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"

namespace tessarin {

// Whether a target writes a picture per object, and whether that picture is a TIFF.
bool exportWritesPicture(ExportTarget target);
bool exportWritesTiff(ExportTarget target);

} // namespace tessarin
