/*
 * Shortens text to a number of UTF-16 units.
 */
#include "TessarinCore/Text/TextCut.h"

namespace tessarin::TextCut {

QString leftWhole(const QString& text, qsizetype units) {
    if (units >= text.size())
        return text;
    if (units <= 0)
        return {};
    // The returns above leave 0 < units < size, so both indexes exist.
    const bool splitsPair = text[units - 1].isHighSurrogate() && text[units].isLowSurrogate();
    return text.left(splitsPair ? units - 1 : units);
}

} // namespace tessarin::TextCut
