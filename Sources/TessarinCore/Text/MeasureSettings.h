#pragma once

#include <QString>

namespace tessarin {

class UserDefaults;

// How measured lengths and areas are written for the user. Values are stored in millimetres (areas
// in square millimetres) everywhere; this changes only the text shown.
struct MeasureSettings {
    enum class LengthUnit { mm, cm, inch };

    LengthUnit lengthUnit = LengthUnit::mm;
    int decimals = 2;

    bool operator==(const MeasureSettings&) const = default;

    // The settings kept under "lengthUnit" and "decimals"; unknown or missing values give the defaults.
    static MeasureSettings stored(const UserDefaults& defaults);
    void store(UserDefaults& defaults) const;

    // A value with the unit stored beside it, in the chosen unit and decimals: "123.46 mm". Pixel
    // units (no scale yet) give "— set a scale —"; units other than mm and mm² are written unchanged.
    QString format(double value, const QString& unit) const;
    QString length(double millimetres) const { return format(millimetres, QStringLiteral("mm")); }
};

QString toString(MeasureSettings::LengthUnit unit);

} // namespace tessarin
