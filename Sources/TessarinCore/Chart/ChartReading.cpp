/*
 * Derives luma, tone and balance from a chart reading and converts its two enums to and from text.
 * The results are computed anew on each call and rest on the squares being in chart order,
 * lightest neutral first.
 */
#include "TessarinCore/Chart/ChartReading.h"

#include "TessarinCore/Chart/ChartGrid.h"

namespace tessarin {

double ChartReading::RGB::level() const {
    return 0.299 * r + 0.587 * g + 0.114 * b;
}

std::vector<ChartReading::RGB> ChartReading::neutralRow() const {
    // Of 24 squares these are indices 18 to 23. A grey strip has more than six steps too and would
    // lose its lightest ones here, which is why balance() passes it whole.
    if (squares.size() > 6)
        return {squares.end() - 6, squares.end()};
    return squares;
}

std::optional<ToneCalibration> ChartReading::tone() const {
    if (target == Target::enhancement)
        return std::nullopt;
    const std::vector<RGB> row = neutralRow();
    const auto& nominal = ColorChecker::neutralRow();
    std::vector<double> measuredLevels;
    std::vector<double> nominalLevels;
    for (size_t i = 0; i < row.size() && i < nominal.size(); ++i) {
        // Measured and nominal levels are added as a pair or not at all, so the two lists stay
        // matched: a white square at 254 takes its nominal value out with it.
        const double level = row[i].level();
        // Clipped squares say nothing about the tone.
        if (level > 2 && level < 253) {
            measuredLevels.push_back(level);
            nominalLevels.push_back(nominal[i]);
        }
    }
    return ToneCalibration::fit(measuredLevels, nominalLevels);
}

std::optional<BalanceGains> ChartReading::balance() const {
    const std::vector<RGB> row = target == Target::classic ? neutralRow() : squares;
    if (row.size() < 3)
        return std::nullopt;
    // Index 0, the white, is left out as the square most likely to be clipped. Greys (200, 190,
    // 180) and (160, 150, 140) sum to (360, 340, 320), and only the proportions between channels
    // matter for neutrality.
    const double R = row[1].r + row[2].r;
    const double G = row[1].g + row[2].g;
    const double B = row[1].b + row[2].b;
    return NeutralBalance::gains(R, G, B);
}

QString toString(ChartReading::Found found) {
    return found == ChartReading::Found::vision ? QStringLiteral("vision") : QStringLiteral("pointed");
}

QString toString(ChartReading::Target target) {
    return target == ChartReading::Target::classic ? QStringLiteral("classic")
                                                   : QStringLiteral("enhancement");
}

std::optional<ChartReading::Found> foundFromString(const QString& text) {
    // The match is exact and case-sensitive, so "Vision" gives nothing. These words must stay
    // equal to those toString() writes.
    if (text == QLatin1String("vision"))
        return ChartReading::Found::vision;
    if (text == QLatin1String("pointed"))
        return ChartReading::Found::pointed;
    return std::nullopt;
}

std::optional<ChartReading::Target> targetFromString(const QString& text) {
    if (text == QLatin1String("classic"))
        return ChartReading::Target::classic;
    if (text == QLatin1String("enhancement"))
        return ChartReading::Target::enhancement;
    return std::nullopt;
}

} // namespace tessarin
