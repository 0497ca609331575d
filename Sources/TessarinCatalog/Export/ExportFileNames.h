#pragma once

#include <QSet>
#include <QString>

namespace tessarin {

// A base name for exported files made from an original's file name: no extension, nothing but ASCII
// letters, digits, "_", "." and "-", at most 120 characters, never empty, never starting with a dot,
// and so never a path, "." or "..".
QString safeBase(const QString& fileName);

// `name`, or the first of name_1, name_2 … (the number before the extension) not yet in `used`; the
// result is added to `used`. Names compare as text, case and all.
QString unique(const QString& name, QSet<QString>& used);

} // namespace tessarin
