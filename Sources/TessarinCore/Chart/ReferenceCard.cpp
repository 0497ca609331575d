/*
 * Answers what a stored card contributes to a picture: its colour profile, its gain, its label and
 * how well its greys fit. Profile, gain and residual all depend on calibratesTone, and without it
 * fall back to nothing, 1 and NaN.
 */
#include "TessarinCore/Chart/ReferenceCard.h"

#include "TessarinCore/Chart/ChartGrid.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace tessarin {

std::optional<ChartProfile> ReferenceCard::activeProfile() const {
    return calibratesTone() ? profile : std::nullopt;
}

double ReferenceCard::gainForExposure(std::optional<double> exposure) const {
    if (!calibratesTone())
        return 1;
    if (!exposure || !exposureEV)
        return tone.gain;
    // One stop more than the card's own exposure doubles the gain, one stop less halves it.
    return tone.gain * std::pow(2.0, *exposure - *exposureEV);
}

QString ReferenceCard::label() const {
    // Empty parts are left out before joining, so no separator is left dangling.
    QStringList parts;
    if (!name.isEmpty())
        parts << name;
    if (sessionDate && !sessionDate->isEmpty())
        parts << *sessionDate;
    return parts.join(QStringLiteral(" \u00b7 "));
}

double ReferenceCard::residualRMS() const {
    if (!calibratesTone())
        return std::numeric_limits<double>::quiet_NaN();
    // The last six squares: 24 start at index 18. Testing the size first keeps the unsigned
    // subtraction from wrapping.
    const std::size_t first = squares.size() > 6 ? squares.size() - 6 : 0;
    std::vector<double> measured;
    for (std::size_t i = first; i < squares.size(); ++i)
        measured.push_back(squares[i].level());
    const auto& row = ColorChecker::neutralRow();
    return tone.residualRMS(measured, std::vector<double>(row.begin(), row.end()));
}

bool ReferenceCard::operator==(const ReferenceCard& other) const {
    return id == other.id && name == other.name && sessionDate == other.sessionDate &&
           description == other.description && tone == other.tone && balance == other.balance &&
           squares == other.squares && profile == other.profile;
}

ReferenceCardError::ReferenceCardError(Kind kind)
    : Error(kind == Kind::noName ? QStringLiteral("A reference card needs a name.")
                                 : QStringLiteral("The chart reading gives no colour correction.")),
      kind_(kind) {}

} // namespace tessarin
