/*
 * Grades a documentation photograph against a checklist and converts check statuses to and from
 * text. evaluate builds the list in a set order: calibration, then resolution and aspect from the
 * pixel size, then the manual checks. hasBlockingFailure reduces such a list to one answer, in
 * which only a fail counts; warnings and checks left to the photographer do not block.
 */
#include "TessarinCore/Capture/CaptureChecks/CaptureStandard.h"

#include "TessarinCore/Text/Format.h"

#include <algorithm>

namespace tessarin {

QString toString(CheckStatus status) {
    switch (status) {
    case CheckStatus::pass:
        return QStringLiteral("pass");
    case CheckStatus::warn:
        return QStringLiteral("warn");
    case CheckStatus::fail:
        return QStringLiteral("fail");
    case CheckStatus::manual:
        break;
    }
    return QStringLiteral("manual");
}

// Compares against toString's own output, so the two directions cannot drift apart. The match is
// exact: "Pass" or an empty text gives none. A new status must be added to this list as well, or
// its text will not be read back.
std::optional<CheckStatus> checkStatusFromString(const QString& raw) {
    for (const CheckStatus status :
         {CheckStatus::pass, CheckStatus::warn, CheckStatus::fail, CheckStatus::manual})
        if (toString(status) == raw)
            return status;
    return std::nullopt;
}

namespace CaptureStandard {

// Built once, on the first call, and shared by reference afterwards; evaluate appends copies.
const std::vector<CaptureCheck>& manualChecks() {
    static const std::vector<CaptureCheck> checks{
        {"scale_plane", "Scale reference lies in the object plane", CheckStatus::manual, std::nullopt},
        {"lighting", "Even, glare-free lighting", CheckStatus::manual, std::nullopt},
        {"background", "Neutral, uncluttered background", CheckStatus::manual, std::nullopt},
        {"perpendicular", "Camera perpendicular to the object (no parallax)", CheckStatus::manual,
         std::nullopt},
    };
    return checks;
}

std::vector<CaptureCheck> evaluate(const CaptureStandardInput& input) {
    std::vector<CaptureCheck> checks;
    checks.push_back(input.hasCalibration
                         ? CaptureCheck{"calibration", "Scale reference set", CheckStatus::pass, std::nullopt}
                         : CaptureCheck{"calibration", "Scale reference set", CheckStatus::fail,
                                        QStringLiteral("Calibrate to enable metric measurement.")});
    // Both sides must be known and non-zero, which also keeps the ratio below from dividing by
    // zero.
    if (input.width && input.height && *input.width != 0 && *input.height != 0) {
        const qint64 longSide = std::max(*input.width, *input.height);
        const qint64 shortSide = std::min(*input.width, *input.height);
        // The long side alone decides, with inclusive bounds: 2400×900 passes here, although its
        // ratio of 2.67 then only warns on aspect. Orientation makes no difference to either
        // check.
        const CheckStatus resolution = longSide >= minResolutionPass   ? CheckStatus::pass
                                       : longSide >= minResolutionWarn ? CheckStatus::warn
                                                                       : CheckStatus::fail;
        checks.push_back({"resolution", "Sufficient resolution", resolution,
                          QStringLiteral("%1\u00D7%2 px").arg(*input.width).arg(*input.height)});
        const double ratio = double(longSide) / double(shortSide);
        const CheckStatus aspect = ratio <= aspectPass   ? CheckStatus::pass
                                   : ratio <= aspectWarn ? CheckStatus::warn
                                                         : CheckStatus::fail;
        checks.push_back(
            {"aspect", "Frame not extremely elongated", aspect, "aspect " + Format::fixed(ratio, 2) + ":1"});
    } else {
        // An unknown size warns instead of failing, so it does not block by itself. The aspect
        // check is left out because there is no ratio to judge.
        checks.push_back({"resolution", "Sufficient resolution", CheckStatus::warn,
                          QStringLiteral("Image dimensions unknown.")});
    }
    for (const CaptureCheck& manual : manualChecks())
        checks.push_back(manual);
    return checks;
}

bool hasBlockingFailure(const std::vector<CaptureCheck>& checks) {
    return std::any_of(checks.begin(), checks.end(),
                       [](const CaptureCheck& c) { return c.status == CheckStatus::fail; });
}

} // namespace CaptureStandard

} // namespace tessarin
