/*
 * Pads a number by printf rules, so 1234567 stays whole.
 */
#include "TessarinCore/Places/PlaceNumber.h"

namespace tessarin::PlaceNumber {

QString label(qint64 number) {
    return QString::asprintf("%06lld", static_cast<long long>(number));
}

} // namespace tessarin::PlaceNumber
