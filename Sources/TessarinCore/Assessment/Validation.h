#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

// The traffic light of a check or a grade.
enum class Light { green, amber, red };
// The verdict of one file check; pending means it cannot be made yet (no scale set).
enum class LightOrPending { green, amber, red, pending };

QString toString(Light light);
QString toString(LightOrPending light);
LightOrPending withPending(Light light);

// The resolution thresholds a picture is graded against.
struct ValidationProfile {
    QString name;
    double pxPerMmGreen = 0;
    double pxPerMmAmber = 0;

    // 300 and 150 ppi at the object.
    static ValidationProfile archaeology() { return {QStringLiteral("Archaeology"), 12, 6}; }
    bool operator==(const ValidationProfile&) const = default;
};

// The technical facts of one picture file that the checks read.
struct ValidationInput {
    std::optional<QString> format;
    std::optional<int> bitDepth;
    std::optional<QString> profileName;
    bool hasICC = false;
    std::optional<QString> colorModel;
    std::optional<double> pxPerMm;
    int requiredMetaTotal = 0;
    int requiredMetaFilled = 0;
};

struct CheckResult {
    enum class Key { bitDepth, colorSpace, icc, format, resolution, metadata };

    Key key = Key::bitDepth;
    QString label;
    LightOrPending light = LightOrPending::green;
    QString detail;

    bool operator==(const CheckResult&) const = default;
};

struct ValidationReport {
    // Always the six keys, in key order.
    std::vector<CheckResult> checks;
    LightOrPending overall = LightOrPending::green;
};

// Traffic-light checks of a picture file: bit depth, colour space, ICC profile, format, resolution at
// the object and required metadata. Pure; never fails.
namespace Validation {

// The rank of a light: green 0, amber 1, red 2.
int severity(Light light);

ValidationReport validateImage(const ValidationInput& input, const ValidationProfile& profile);
// Any red gives red, else any pending gives pending, else the worst light; none gives green.
LightOrPending rollUp(const std::vector<LightOrPending>& lights);

CheckResult bitDepthCheck(std::optional<int> bitDepth);
CheckResult colorSpaceCheck(const std::optional<QString>& profileName,
                            const std::optional<QString>& colorModel);
CheckResult formatCheck(const std::optional<QString>& format);
CheckResult resolutionCheck(std::optional<double> pxPerMm, const ValidationProfile& profile);
// The light of the resolution check alone, without its detail text.
LightOrPending resolutionLight(std::optional<double> pxPerMm, const ValidationProfile& profile);
CheckResult metadataCheck(int total, int filled);

} // namespace Validation
} // namespace tessarin
