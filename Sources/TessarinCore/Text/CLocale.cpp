/*
 * Creates the "C" locale on first use, keeps it for the whole run, and formats fixed-point numbers
 * under it.
 */
#include "TessarinCore/Text/CLocale.h"

#include <algorithm>
#include <cstdio>

namespace tessarin {

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

QString cFixed(double value, int decimals) {
    const CLocaleScope inC;
    char buffer[512];
    // The longest text fits the buffer: sign, 309 digits, point and 100 decimals make 411
    // characters.
    std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 100), value);
    return QString::fromLatin1(buffer);
}

} // namespace tessarin
