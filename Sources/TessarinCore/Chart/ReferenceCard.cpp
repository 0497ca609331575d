#include "TessarinCore/Chart/ReferenceCard.h"

#include <cmath>

namespace tessarin {

std::optional<ChartProfile> ReferenceCard::activeProfile() const {
    return calibratesTone() ? profile : std::nullopt;
}

double ReferenceCard::gainForExposure(std::optional<double> exposure) const {
    if (!calibratesTone())
        return 1;
    if (!exposure || !exposureEV)
        return tone.gain;
    return tone.gain * std::pow(2.0, *exposure - *exposureEV);
}

} // namespace tessarin
