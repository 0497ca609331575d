#include "TessarinCore/Text/CLocale.h"

namespace tessarin {

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace tessarin
