#pragma once

#include "TessarinCore/Assessment/Validation.h"
#include "TessarinCore/Chart/ColorMetrics.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// Grading of a picture file against FADGI, ISO 19264-1 and Metamorfoze. The level tables are the
// program's own thresholds named after the published levels. Pure; never fails.
namespace tessarin::Standards {

enum class Standard { fadgi, iso19264, metamorfoze };
inline constexpr std::array<Standard, 3> allStandards = {Standard::fadgi, Standard::iso19264,
                                                         Standard::metamorfoze};
QString rawValue(Standard standard);
QString title(Standard standard);

enum class ColorSpace { sRGB, adobeRGB, proPhoto, eciRGB, other };
ColorSpace recognise(const std::optional<QString>& profileName, const std::optional<QString>& colorModel);
QString displayName(ColorSpace space);

struct Input {
    std::optional<QString> format;
    // Bits per channel the camera recorded, or the file's when nothing else is known.
    std::optional<int> bitDepth;
    std::optional<QString> profileName;
    std::optional<QString> colorModel;
    std::optional<double> ppiAtObject;
    std::optional<ColorMetrics> color;
    // Bits per channel of the file that will be written; none when the original itself is graded.
    std::optional<int> fileBitDepth;
    // A camera raw whose recorded bit depth could not be read.
    bool bitDepthUnknown = false;

    bool operator==(const Input&) const = default;
};

struct Grade {
    Standard standard = Standard::fadgi;
    std::optional<QString> level;
    LightOrPending light = LightOrPending::pending;
    QStringList limitedBy;
    QStringList notMeasured;
    QStringList notes;

    bool operator==(const Grade&) const = default;
};

struct FadgiLevel {
    int stars = 0;
    double minPPI = 0;
    int bits = 0;
    std::vector<ColorSpace> spaces;
    bool colorOnly = false;
    double meanDE = 0;
    double p90DE = 0;
    double whiteBalance = 0;
    double tone = 0;
};

struct MetamorfozeLevel {
    QString name;
    QStringList formats;
    std::vector<ColorSpace> spaces;
    double whiteBalance = 0;
    double tone = 0;
    std::optional<double> meanDE;
    std::optional<double> maxDE;
};

const std::vector<FadgiLevel>& fadgiLevels();
const std::vector<MetamorfozeLevel>& metamorfozeLevels();
QString flatOriginalsLight();

// FADGI, ISO 19264-1 and Metamorfoze, in this order.
std::vector<Grade> grades(const Input& input);
// "16-bit file, photographed in 14 bits" when the file's depth differs from the recorded one.
std::optional<QString> depthWords(const Input& input);

QString depthPhrase(const Input& input);
QStringList fadgiFailures(const FadgiLevel& level, const Input& input);
Grade fadgiGrade(const Input& input);
Grade isoGrade(const Grade& fadgi, const Input& input);
Grade metamorfozeGrade(const Input& input);

} // namespace tessarin::Standards
