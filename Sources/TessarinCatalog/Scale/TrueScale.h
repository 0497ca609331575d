#pragma once

#include <QString>
#include <optional>

namespace tessarin {

class TessarinLibrary;
struct LibraryTrueScale;

// The facts of the object's true-scale picture (its size in millimetres, the key that names it and
// where the object lies in it); none without a metric scale or a picture. Never throws.
std::optional<LibraryTrueScale> trueScaleInfo(const TessarinLibrary& library, qint64 objectId);
// The true-scale JPEG, made on first demand in the library's derivatives folder (older ones of the
// object removed); none when it cannot be made. Never throws.
std::optional<QString> trueScaleFile(const TessarinLibrary& library, qint64 objectId);

} // namespace tessarin
