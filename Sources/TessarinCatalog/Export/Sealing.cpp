#include "TessarinCatalog/Export/Sealing.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"

namespace tessarin {

void sealWritten(const TessarinLibrary& /*library*/, const QString& /*path*/, ImageExportFormat /*format*/,
                 qint64 /*id*/, const std::optional<ImageScaleMetadata>& /*ism*/) {
    // A sealer holds no signing exchange yet, so every written picture goes out as written and no
    // outcome is noted. The picture writers call this all the same: sealing joins them in one place.
}

} // namespace tessarin
