#pragma once

#include "TessarinCore/Chart/ChartCalibration.h"
#include "TessarinCore/Chart/ChartProfile.h"
#include "TessarinCore/Chart/ChartReading.h"
#include "TessarinCore/Error.h"
#include "TessarinCore/Geometry/Point.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

// The colour card of one sitting: what was read from a photograph of a colour chart, kept so that
// every photograph of that capture day develops with it.
struct ReferenceCard {
    qint64 id = 0;
    QString name;
    std::optional<QString> sessionDate;
    std::optional<QString> description;
    // The chart photograph's object; none once that row is gone.
    std::optional<qint64> sourceObjectID;
    ChartReading::Found found = ChartReading::Found::vision;
    ChartReading::Target target = ChartReading::Target::classic;
    // The points that located the chart, fractions of the chart photograph from its top-left corner.
    std::optional<std::vector<Point>> corners;
    std::vector<ChartReading::RGB> squares;
    ToneCalibration tone;
    BalanceGains balance;
    std::optional<double> exposureEV;
    QString createdAt;
    std::optional<ChartProfile> profile;

    bool calibratesTone() const { return target == ChartReading::Target::classic; }
    // The profile of a classic card; an enhancement card never develops through one.
    std::optional<ChartProfile> activeProfile() const;
    // The tone gain for a photograph of the given exposure value: each stop darker than the chart
    // photograph doubles it; 1 for an enhancement card.
    double gainForExposure(std::optional<double> exposure) const;
    // The name and the session date joined by " · ", either left out when absent or empty.
    QString label() const;
    // RMS error in 8-bit levels of the corrected neutral row against the nominal one; NaN for an
    // enhancement card.
    double residualRMS() const;

    // The reading and the texts; where the chart was found, its photograph and the time of the row
    // take no part.
    bool operator==(const ReferenceCard& other) const;
};

// Why a reading cannot be kept as a card; the caller words the message.
class ReferenceCardError : public Error {
public:
    enum class Kind { noName, notCalibrated };

    explicit ReferenceCardError(Kind kind);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

} // namespace tessarin
