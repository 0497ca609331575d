#pragma once

#include "TessarinCatalog/Export/ExportTarget.h"
#include "TessarinUI/Model/ModelTypes.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

// The result line of the last export run, with what it can reveal.
struct ExportOutcome {
    QString text;
    qint64 failed = 0;
    std::optional<QString> folder;
    std::vector<QString> files;
    bool operator==(const ExportOutcome&) const = default;
};

struct ExportStepState {
    ExportScope exportScope = ExportScope::all;
    // An export run, a push or a notes run is under way.
    bool exportBusy = false;
    std::optional<ExportProgress> exportProgress;
    std::optional<ExportOutcome> exportOutcome;
};

} // namespace tessarin
