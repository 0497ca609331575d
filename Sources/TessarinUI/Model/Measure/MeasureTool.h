#pragma once

#include <QString>
#include <array>
#include <optional>

namespace tessarin {

// The tool the measure stage draws with.
enum class MeasureTool { calibrate, linear, polygon, crop };

constexpr std::array<MeasureTool, 4> allMeasureTools{MeasureTool::calibrate, MeasureTool::linear,
                                                     MeasureTool::polygon, MeasureTool::crop};

// "calibrate", "linear", …: the tool's text form.
QString rawValue(MeasureTool tool);
// The tool whose text form is exactly `raw` (case counts); none for any other text.
std::optional<MeasureTool> measureToolFromRaw(const QString& raw);

} // namespace tessarin
