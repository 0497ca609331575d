/*
 * Moves two indexes inwards from the ends and copies the middle once. trimBlanks and isBlank share
 * isBlankCharacter and so agree on what is blank, while trimSpacesAndTabs has a narrower test that
 * leaves a no-break space in place.
 */
#include "TessarinCore/Text/TextTrim.h"

#include <QChar>
#include <QString>

namespace tessarin::TextTrim {

bool isBlankCharacter(char32_t c) {
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

QString trimBlanks(const QString& text) {
    // Every tab and space separator lies in the Basic Multilingual Plane, so code units suffice.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlankCharacter(text.at(start).unicode()))
        ++start;
    // For wholly blank text the first loop has already brought start to end, so this one stops at
    // once and the result is empty.
    while (end > start && isBlankCharacter(text.at(end - 1).unicode()))
        --end;
    return text.mid(start, end - start);
}

bool isBlank(const QString& text) {
    for (const QChar c : text) {
        if (!isBlankCharacter(c.unicode()))
            return false;
    }
    return true;
}

QString trimSpacesAndTabs(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace tessarin::TextTrim
