#pragma once

#include <QString>

class QFont;

namespace tessarin {

// The text broken into lines of at most `width` pixels in the font, one line break between them,
// and with no more than `limit` lines: the last line kept ends in "…" when text was left over.
QString withinLines(const QString& text, const QFont& font, int width, int limit);

// A text without word breaks of its own, such as a path: broken at any character into lines of at most
// `width` pixels; when it takes more than `limit` lines, cut in the middle with "…" so that its start
// and its end both stay.
QString middleWithinLines(const QString& text, const QFont& font, int width, int limit);

} // namespace tessarin
