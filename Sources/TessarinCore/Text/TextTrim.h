#pragma once

class QString;

// Trimming where "blank" means spaces and tabs only: the tab and the Unicode space separators
// (general category Zs). Line breaks are kept, unlike QString::trimmed, which strips them too.
namespace tessarin::TextTrim {

bool isBlankCharacter(char32_t c);

// The text without tabs and space separators at either end.
QString trimBlanks(const QString& text);

// The text without spaces (U+0020) and tabs at either end; every other character is kept.
QString trimSpacesAndTabs(const QString& text);

// True when nothing is left of the text after trimBlanks.
bool isBlank(const QString& text);

} // namespace tessarin::TextTrim
