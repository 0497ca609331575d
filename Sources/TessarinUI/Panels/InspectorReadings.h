#pragma once

#include <QString>
#include <optional>

namespace tessarin {

struct MeasureSettings;

// The value texts of the inspector's rows; none where the reading is missing.
namespace InspectorReadings {

// "6000 × 4000" followed by `unit`, when both sides are known and above 0.
std::optional<QString> pixels(std::optional<int> width, std::optional<int> height, const QString& unit = {});
// "2400 × 2400 px", or "no crop" without a crop.
QString croppedSize(std::optional<qint64> side);
// The object box in the user's length unit and decimals.
std::optional<QString> box(std::optional<double> widthMm, std::optional<double> heightMm,
                           const MeasureSettings& settings);
// Megabytes with one decimal, rounded half up ("1.5 MB").
std::optional<QString> fileSize(std::optional<qint64> bytes);
// "16-bit" or "8-bit" for the sample types the import records.
std::optional<QString> depth(const std::optional<QString>& sampleType);

} // namespace InspectorReadings
} // namespace tessarin
