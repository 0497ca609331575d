/*
 * Loads, saves and applies the way measurements are shown. stored starts from the struct's
 * defaults and overrides them with what it finds under the two keys that store writes. toString
 * supplies both the saved unit word and the displayed one, so a change to its words must be
 * matched by the comparisons in stored, or saved choices are no longer recognised.
 */
#include "TessarinCore/Text/MeasureSettings.h"

#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinCore/Text/Format.h"

#include <QVariant>
#include <algorithm>

namespace tessarin {

namespace {

const QString unitKey = QStringLiteral("lengthUnit");
const QString decimalsKey = QStringLiteral("decimals");

} // namespace

QString toString(MeasureSettings::LengthUnit unit) {
    switch (unit) {
    case MeasureSettings::LengthUnit::cm:
        return QStringLiteral("cm");
    case MeasureSettings::LengthUnit::inch:
        return QStringLiteral("in");
    case MeasureSettings::LengthUnit::mm:
        break;
    }
    return QStringLiteral("mm");
}

MeasureSettings MeasureSettings::stored(const UserDefaults& defaults) {
    MeasureSettings settings;
    const std::optional<QString> unit = defaults.text(unitKey);
    if (unit == QStringLiteral("cm"))
        settings.lengthUnit = LengthUnit::cm;
    else if (unit == QStringLiteral("in"))
        settings.lengthUnit = LengthUnit::inch;
    const QVariant decimals = defaults.value(decimalsKey);
    // The range 0 to 3 holds whatever was saved: 7 becomes 3 and -1 becomes 0.
    if (decimals.isValid())
        settings.decimals = std::clamp(decimals.toInt(), 0, 3);
    return settings;
}

void MeasureSettings::store(UserDefaults& defaults) const {
    defaults.setValue(unitKey, toString(lengthUnit));
    defaults.setValue(decimalsKey, decimals);
}

QString MeasureSettings::format(double value, const QString& unit) const {
    // Testing the prefix catches lengths in px and areas in px² alike.
    if (unit.startsWith(QStringLiteral("px")))
        return QStringLiteral("— set a scale —");
    const bool length = unit == QStringLiteral("mm");
    const bool area = unit == QStringLiteral("mm²");
    double shown = value;
    QString shownUnit = unit;
    if ((length || area) && lengthUnit != LengthUnit::mm) {
        const double perUnit = lengthUnit == LengthUnit::cm ? 10 : 25.4;
        // An area is divided by the factor twice: 250 mm² is 2.5 cm², while 250 mm is 25 cm.
        shown = length ? value / perUnit : value / (perUnit * perUnit);
        shownUnit = toString(lengthUnit) + (area ? QStringLiteral("²") : QString());
    }
    return Format::fixed(shown, decimals) + u' ' + shownUnit;
}

} // namespace tessarin
