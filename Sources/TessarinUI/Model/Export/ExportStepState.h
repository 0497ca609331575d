#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportParts.h"
#include "TessarinCatalog/Export/ExportPreset.h"
#include "TessarinUI/Model/ModelTypes.h"

#include <QString>
#include <optional>
#include <set>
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

// The export's choices and the marks of its last run.
struct ExportStepState {
    ExportScope exportScope = ExportScope::all;
    ExportTarget exportTarget = ExportTarget::package;
    bool exportEmbed = false;
    bool exportScaleBar = false;
    LidoFiles exportLido = LidoFiles::jpeg;
    bool exportSendBlocked = false;
    // The companions that travel with the chosen objects, and the single ones left out.
    ExportParts exportParts;
    // The saved exports, as the user defaults keep them.
    std::vector<ExportPreset> exportPresets;
    // Held back by the check step; the run drops them.
    std::set<qint64> exportLeftOut;

    // An export run, a push or a notes run is under way.
    bool exportBusy = false;
    std::optional<ExportSummary> lastExport;
    std::optional<ExportProgress> exportProgress;
    std::set<qint64> exportDone;
    std::set<qint64> exportFailed;
    // Written without all their angles or attachments; each is also done.
    std::set<qint64> exportPartial;
    std::vector<qint64> exportRun;
    std::optional<ExportOutcome> exportOutcome;
};

} // namespace tessarin
