#pragma once

#include <QString>

#include <locale.h>

namespace tessarin {

// The "C" locale. Qt switches the C library to the user's locale at start, so number texts that a
// file format fixes ("%f", strtod) must name this locale explicitly or take a comma in some countries.
locale_t cLocale();

// Runs the C library in the "C" locale on this thread for as long as it lives.
class CLocaleScope {
public:
    CLocaleScope() : previous_(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

// The C library's "%.Nf" text of the value (exact value, ties to even), whatever the program's locale.
QString cFixed(double value, int decimals);

} // namespace tessarin
