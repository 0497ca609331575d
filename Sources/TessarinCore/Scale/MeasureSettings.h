#pragma once

#include <QString>

namespace tessarin {

// The unit and number of decimals in which the window shows lengths and areas.
struct MeasureSettings {
    enum class LengthUnit { mm, cm, inch };
    LengthUnit lengthUnit = LengthUnit::mm;
    int decimals = 2; // 0 to 3

    // A value stored in `unit` ("mm", "mm²", "°", "px"…) as the user reads it: millimetres turned
    // into the chosen unit, pixel figures replaced by the ask for a scale.
    QString format(double value, const QString& unit) const;
    bool operator==(const MeasureSettings&) const = default;
};

} // namespace tessarin
