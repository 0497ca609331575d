#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

enum class CheckStatus { pass, warn, fail, manual };

QString toString(CheckStatus status);
std::optional<CheckStatus> checkStatusFromString(const QString& raw);

struct CaptureCheck {
    QString id;
    QString label;
    CheckStatus status = CheckStatus::manual;
    std::optional<QString> detail;
    bool operator==(const CaptureCheck&) const = default;
};

struct CaptureStandardInput {
    std::optional<qint64> width;
    std::optional<qint64> height;
    bool hasCalibration = false;
};

// The checks a documentation photograph should meet: a scale reference, resolution and aspect from
// its size, and four that only the photographer can confirm.
namespace CaptureStandard {

inline constexpr qint64 minResolutionPass = 2000;
inline constexpr qint64 minResolutionWarn = 1000;
inline constexpr double aspectPass = 2.0;
inline constexpr double aspectWarn = 3.0;

const std::vector<CaptureCheck>& manualChecks();
// Seven checks when the size is known, six when it is not.
std::vector<CaptureCheck> evaluate(const CaptureStandardInput& input);
bool hasBlockingFailure(const std::vector<CaptureCheck>& checks);

} // namespace CaptureStandard

} // namespace tessarin
