#pragma once

#include <QString>

#include <functional>

namespace tessarin::DiacriticFolding {

// The text in lower case with its diacritics folded away (é becomes e, ø stays ø), and nothing else
// changed: compatibility forms keep their own characters ("m²" stays "m²", "ﬁ" stays "ﬁ").
QString folded(const QString& text);

// Calls `each` with every code point of the folded text: letters outside the Basic Multilingual
// Plane arrive whole, never as two halves.
void forEachCodePoint(const QString& text, const std::function<void(char32_t)>& each);

// Whether a code point is a letter or a number of any script.
bool isLetterOrNumber(char32_t codePoint);

} // namespace tessarin::DiacriticFolding
