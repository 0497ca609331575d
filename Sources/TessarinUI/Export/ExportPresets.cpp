// The model's saved exports: how an export is set up, kept under a name in the user defaults.
#include "TessarinCatalog/Export/ExportPreset.h"
#include "TessarinUI/Archive/ArchiveModel.h"
#include "TessarinUI/Export/ExportModel.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/NoticeModel.h"

#include <QCollator>
#include <algorithm>

namespace tessarin {

// The braces fill ExportPreset by position, so the values must keep the order of its fields. The
// target and the LIDO choice go in as raw values, which applyExportPreset turns back; the two
// archive settings are read from ArchiveModel, not from the export state.
ExportPreset ExportModel::currentExportPreset(const QString& name) const {
    const ArchiveModel& archive = model_.part<ArchiveModel>();
    return ExportPreset{name,
                        exportTarget::rawValue(state_.exportTarget),
                        state_.exportEmbed,
                        state_.exportScaleBar,
                        state_.exportParts.angles,
                        state_.exportParts.fragments,
                        state_.exportParts.attachments,
                        state_.exportLido.rawValue(),
                        archive.archivePublish(),
                        archive.archivePinnedPublic(),
                        state_.exportSendBlocked};
}

void ExportModel::saveExportPreset(const QString& name, UserDefaults& defaults) {
    const QString trimmed = name.trimmed();
    // A name of nothing but spaces saves nothing and gives no notice.
    if (trimmed.isEmpty())
        return;
    std::vector<ExportPreset> presets;
    // A preset whose name differs only in case is replaced: saving "Web" drops "web" and keeps the
    // new spelling.
    for (const ExportPreset& preset : state_.exportPresets)
        if (preset.name.compare(trimmed, Qt::CaseInsensitive) != 0)
            presets.push_back(preset);
    presets.push_back(currentExportPreset(trimmed));
    // Case ignored, and runs of digits compared as numbers: "Export 2" before "Export 10".
    QCollator order;
    order.setCaseSensitivity(Qt::CaseInsensitive);
    order.setNumericMode(true);
    std::stable_sort(presets.begin(), presets.end(), [&order](const ExportPreset& a, const ExportPreset& b) {
        return order.compare(a.name, b.name) < 0;
    });
    storeExportPresets(std::move(presets), defaults);
    model_.part<NoticeModel>().setNotice("Saved export “" + trimmed + "”");
}

// Names are matched exactly here, case included, unlike in saveExportPreset. A name not found
// stores the same list again.
void ExportModel::removeExportPreset(const QString& name, UserDefaults& defaults) {
    std::vector<ExportPreset> kept;
    for (const ExportPreset& preset : state_.exportPresets)
        if (preset.name != name)
            kept.push_back(preset);
    storeExportPresets(std::move(kept), defaults);
}

void ExportModel::applyExportPreset(const ExportPreset& preset) {
    // A raw value that names no target leaves the current target standing; the other settings are
    // still applied.
    if (const std::optional<ExportTarget> target = exportTarget::fromRawValue(preset.target))
        setExportTarget(*target);
    setExportEmbed(preset.embed);
    setExportScaleBar(preset.scaleBar);
    // Starts from a copy of the current parts and overwrites the three switches, so whatever else
    // the parts hold is kept.
    ExportParts parts = state_.exportParts;
    parts.angles = preset.angles;
    parts.fragments = preset.fragments;
    parts.attachments = preset.attachments;
    setExportParts(std::move(parts));
    setExportLido(LidoFiles(preset.lido));
    ArchiveModel& archive = model_.part<ArchiveModel>();
    archive.setArchivePublish(preset.archivePublish);
    archive.setArchivePinnedPublic(preset.archivePinnedPublic);
    setExportSendBlocked(preset.sendBlocked);
}

void ExportModel::storeExportPresets(std::vector<ExportPreset> presets, UserDefaults& defaults) {
    // The defaults are written first, because the next line moves the vector away.
    saveExportPresets(defaults, presets);
    set(Field::exportPresets, state_.exportPresets, std::move(presets));
}

} // namespace tessarin
