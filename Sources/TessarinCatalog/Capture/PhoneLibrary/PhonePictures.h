#pragma once

#include "TessarinCatalog/ObjectPictures/DisplayFile.h"
#include <QString>
#include <optional>

namespace tessarin {

class TessarinLibrary;
enum class LibraryImageKind;

// The files that stand for an object or an attachment on the phone. None of these fail: what cannot
// be found or read gives none.

// Changes whenever the display picture changes: "t" and the true-scale key, else "p" and the id of
// the newest calibrated or preview derivative, "p0" with neither.
QString displayKey(const TessarinLibrary& library, qint64 objectId);
// The width in millimetres of the object's true-scale picture, once that picture exists.
std::optional<double> displayWidthMm(const TessarinLibrary& library, qint64 objectId);
// An attached picture or PDF inside the library folder and small enough to hand to the phone.
std::optional<QString> attachmentFile(const TessarinLibrary& library, qint64 attachmentId);
// The file the phone asked for by kind and id (an object, a canvas or an attachment).
std::optional<QString> libraryImageURL(const TessarinLibrary& library, LibraryImageKind kind, qint64 id);

} // namespace tessarin
