#pragma once

#include "TessarinCatalog/Canvas/CanvasLayout.h"

#include <QRectF>
#include <optional>

namespace tessarin {

class TessarinLibrary;

// Copies the picture into the library's "canvas-backgrounds" folder under a name of its own and
// sizes it in millimetres: 300 mm wide on an empty canvas, else centred on `around` (the bodies of
// the pieces) and covering it with at least 20 % to spare along its tighter direction. The source
// is left untouched. Throws CanvasFileError::unreadablePicture before writing anything when the
// file is no picture, else FileError when the copy fails.
CanvasBackground importCanvasBackground(const TessarinLibrary& library, qint64 canvasID,
                                        const QString& source, const std::optional<QRectF>& around);

} // namespace tessarin
