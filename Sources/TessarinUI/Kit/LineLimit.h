#pragma once

#include <QString>

class QFont;

namespace tessarin {

// The text broken into lines of at most `width` pixels in the font, one line break between them,
// and with no more than `limit` lines: the last line kept ends in "…" when text was left over.
QString withinLines(const QString& text, const QFont& font, int width, int limit);

} // namespace tessarin
