#pragma once

#include <QString>

namespace tessarin::PlaceNumber {

// At least six digits, zero-filled on the left: 7 gives "000007".
QString label(qint64 number);

} // namespace tessarin::PlaceNumber
