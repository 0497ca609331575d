/*
 * Turns raw readings into the texts of the inspector's rows, mostly with an empty optional for a
 * missing value so that the caller can choose what to show in its place.
 */
#include "TessarinUI/Panels/InspectorReadings.h"

#include "TessarinCore/Text/Format.h"
#include "TessarinCore/Text/MeasureSettings.h"

namespace tessarin::InspectorReadings {

namespace {

const QString inspectorTimes = QStringLiteral(" × ");

} // namespace

// The unit is appended as it stands, so it must bring its own leading space, as in " px".
std::optional<QString> pixels(std::optional<int> width, std::optional<int> height, const QString& unit) {
    if (!width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    return QString::number(*width) + inspectorTimes + QString::number(*height) + unit;
}

QString croppedSize(std::optional<qint64> side) {
    if (!side)
        return QStringLiteral("no crop");
    return QString::number(*side) + inspectorTimes + QString::number(*side) + QStringLiteral(" px");
}

std::optional<QString> box(std::optional<double> widthMm, std::optional<double> heightMm,
                           const MeasureSettings& settings) {
    if (!widthMm || !heightMm)
        return std::nullopt;
    const QString mm = QStringLiteral("mm");
    return settings.format(*widthMm, mm) + inspectorTimes + settings.format(*heightMm, mm);
}

std::optional<QString> fileSize(std::optional<qint64> bytes) {
    if (!bytes)
        return std::nullopt;
    // A megabyte is 1024 × 1024 bytes here, so 1572864 bytes give "1.5 MB".
    return Format::fixed(double(*bytes) / 1048576.0, 1) + QStringLiteral(" MB");
}

// An empty optional equals neither string, so a missing type ends in the same nullopt as an
// unknown one.
std::optional<QString> depth(const std::optional<QString>& sampleType) {
    if (sampleType == QStringLiteral("ushort"))
        return QStringLiteral("16-bit");
    if (sampleType == QStringLiteral("uchar"))
        return QStringLiteral("8-bit");
    return std::nullopt;
}

} // namespace tessarin::InspectorReadings
