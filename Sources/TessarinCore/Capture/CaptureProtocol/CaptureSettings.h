#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

namespace tessarin::Json {
class Reader;
}

namespace tessarin {

// The file the phone writes for each photograph.
enum class CaptureFormat { raw, heif, jpeg };

// The shape the phone crops its photographs to; `full` keeps the camera's own.
enum class CaptureAspect { square, fourThree, threeTwo, full };

QString toString(CaptureFormat format);
// Raw texts match exactly, in lower case.
std::optional<CaptureFormat> captureFormatFromString(const QString& raw);
QString toString(CaptureAspect aspect);
std::optional<CaptureAspect> captureAspectFromString(const QString& raw);

namespace CaptureFormats {
const std::vector<CaptureFormat>& allCases();
}

namespace CaptureAspects {
const std::vector<CaptureAspect>& allCases();
// Width over height; none for `full`.
std::optional<double> ratio(CaptureAspect aspect);
} // namespace CaptureAspects

// The rectangle the phone reports with a photograph; the desktop keeps it without reading it.
struct CaptureCrop {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const CaptureCrop&) const = default;
    QJsonObject toJson() const;
    static CaptureCrop fromJson(const Json::Reader& object);
};

// The capture configuration as the phone holds it after the desktop's "config".
struct CaptureConfig {
    CaptureFormat format = CaptureFormat::raw;
    CaptureAspect aspect = CaptureAspect::square;
    QString destination = QStringLiteral("Library");
    bool preview = true;
    // The collection arriving photographs go into; none for the library itself.
    std::optional<qint64> folderId;

    bool operator==(const CaptureConfig&) const = default;
};

namespace ViewAngles {
// The view names of the earlier naming, which an annotate message without a naming uses.
const std::vector<QString>& v05();
} // namespace ViewAngles

} // namespace tessarin
