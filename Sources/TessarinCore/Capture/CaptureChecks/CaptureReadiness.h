#pragma once

#include "TessarinCore/Capture/CaptureChecks/ExposureReading.h"
#include "TessarinCore/Markers/SheetLevel.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace tessarin {

// Whether the phone's live view is ready to shoot: a row of lights, one sentence, a flag.
struct CaptureReadiness {
    enum class Level { unknown, good, caution, bad };

    struct Light {
        QString id;
        QString title;
        Level level = Level::unknown;
        std::optional<QString> problem;
        QString help;
        bool operator==(const Light&) const = default;
    };

    struct Tilt {
        bool overhead = false;
        bool level = false;
        double degrees = 0;
        bool operator==(const Tilt&) const = default;
    };

    std::vector<Light> lights;
    QString sentence;
    bool ready = false;
    bool operator==(const CaptureReadiness&) const = default;

    // Lights in the order Sharp, Exposure, Board, and Level when a tilt is given. The first bad
    // light, else the first caution, names what is wrong; unknown lights never block.
    static CaptureReadiness judge(bool live, const QString& waiting, std::optional<bool> sharp,
                                  const std::optional<ExposureReading>& exposure,
                                  const std::optional<std::pair<SheetLevel, QString>>& board,
                                  bool boardChecked, bool held, const std::optional<Tilt>& tilt);
};

} // namespace tessarin
