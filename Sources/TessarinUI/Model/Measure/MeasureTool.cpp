/*
 * Converts tools to and from their text; `measureToolFromRaw` compares against `rawValue`, so both
 * directions share one set of texts.
 */
#include "TessarinUI/Model/Measure/MeasureTool.h"

namespace tessarin {

QString rawValue(MeasureTool tool) {
    switch (tool) {
    case MeasureTool::calibrate:
        return QStringLiteral("calibrate");
    case MeasureTool::linear:
        return QStringLiteral("linear");
    case MeasureTool::polygon:
        return QStringLiteral("polygon");
    case MeasureTool::crop:
        return QStringLiteral("crop");
    }
    // Reached only by a value cast from outside the enum, which gives a null text.
    return {};
}

std::optional<MeasureTool> measureToolFromRaw(const QString& raw) {
    for (MeasureTool tool : allMeasureTools)
        if (rawValue(tool) == raw)
            return tool;
    return std::nullopt;
}

} // namespace tessarin
