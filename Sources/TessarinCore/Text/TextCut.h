#pragma once

#include <QString>

namespace tessarin::TextCut {

// The first `units` UTF-16 units of the text, one fewer where the cut would split a surrogate pair:
// a character outside the Basic Multilingual Plane is kept whole or left out, never halved.
QString leftWhole(const QString& text, qsizetype units);

} // namespace tessarin::TextCut
