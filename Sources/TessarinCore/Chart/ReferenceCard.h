#pragma once

#include "TessarinCore/Chart/ChartCalibration.h"
#include "TessarinCore/Chart/ChartProfile.h"
#include "TessarinCore/Chart/ChartReading.h"

#include <QString>
#include <optional>

namespace tessarin {

// The colour card of one sitting as a development needs it: its tone correction, neutral balance,
// the exposure of the chart photograph and the profile fitted to it.
struct ReferenceCard {
    qint64 id = 0;
    QString name;
    std::optional<QString> sessionDate;
    ChartReading::Target target = ChartReading::Target::classic;
    ToneCalibration tone;
    BalanceGains balance;
    std::optional<double> exposureEV;
    std::optional<ChartProfile> profile;

    bool calibratesTone() const { return target == ChartReading::Target::classic; }
    // The profile of a classic card; an enhancement card never develops through one.
    std::optional<ChartProfile> activeProfile() const;
    // The tone gain for a photograph of the given exposure value: each stop darker than the chart
    // photograph doubles it; 1 for an enhancement card.
    double gainForExposure(std::optional<double> exposure) const;
};

} // namespace tessarin
