#pragma once

#include <QString>

// How camera figures and record values are written on the phone's object page.
namespace tessarin::DetailText {

// The first number of an EXIF text ("[2.8]" → "2.8", "50.0" → "50"); a text that is no number as
// its first piece.
QString trimmed(const QString& text);
// An exposure time for people: "1/125 s" below a second, "2 s" from one; other text unchanged.
QString shutterWords(const QString& text);
// The named period with its year range: "Bronze Age (1700 BCE – 500 BCE)", "from 1200 CE"; years
// that are not numbers are left out. Empty when there is neither.
QString period(const QString& named, const QString& from, const QString& to);
// Web addresses without a scheme get "https://".
QString webLink(const QString& text);

} // namespace tessarin::DetailText
