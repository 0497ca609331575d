#pragma once

#include <QString>

// What of an imported file's text is kept in a field's name and value.
namespace tessarin::ImportedText {

// The value without control characters (C0, DEL and C1) other than tab, line feed and carriage
// return, and without the invisible marks that change how text around them reads or compares:
// bidirectional embeddings, overrides and isolates, zero-width spaces, word joiners and stray
// byte-order marks, and without lone surrogates. Joiners that scripts need (U+200C, U+200D) stay.
QString value(const QString& text);

// The name without any control or format character (every invisible character a name could hide),
// then without blanks at either end; the empty text when nothing visible is left.
QString name(const QString& text);

} // namespace tessarin::ImportedText
