/*
 * Picks a display unit for a stored figure, scales it, then rounds once at the end; units other
 * than mm and mm² pass through unconverted.
 */
#include "TessarinCore/Scale/MeasureSettings.h"

#include "TessarinCore/Text/Format.h"

#include <algorithm>

namespace tessarin {

QString MeasureSettings::format(double value, const QString& unit) const {
    // A prefix test, so "px²" areas are caught as well as "px" lengths.
    if (unit.startsWith(QStringLiteral("px")))
        return QStringLiteral("— set a scale —");
    double shown = value;
    QString shownUnit = unit;
    const bool length = unit == QStringLiteral("mm");
    const bool area = unit == QStringLiteral("mm²");
    if (lengthUnit == LengthUnit::cm && (length || area)) {
        shown = value / (length ? 10.0 : 100.0);
        shownUnit = length ? QStringLiteral("cm") : QStringLiteral("cm²");
    } else if (lengthUnit == LengthUnit::inch && (length || area)) {
        // Areas divide by 25.4² = 645.16, so 1290.32 mm² becomes 2 in².
        shown = value / (length ? 25.4 : 645.16);
        shownUnit = length ? QStringLiteral("in") : QStringLiteral("in²");
    }
    // The field can hold any int, so 5 is treated as 3 and -1 as 0.
    return Format::fixed(shown, std::clamp(decimals, 0, 3)) + QLatin1Char(' ') + shownUnit;
}

} // namespace tessarin
