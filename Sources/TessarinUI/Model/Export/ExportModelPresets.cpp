// The model's saved exports: how an export is set up, kept under a name in the user defaults.
#include "TessarinCatalog/Export/ExportPreset.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/NoticeModel.h"

#include <algorithm>

namespace tessarin {

namespace {

// The order of names in lists: case ignored, and runs of digits compared as numbers, so "Export 2"
// comes before "Export 10".
bool presetNameBefore(const QString& a, const QString& b) {
    // Each name has its own position, because equal numbers can be written with different lengths
    // and the two then drift apart.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // Runs count as numbers only where both names have a digit. A digit against a letter falls
        // through to the character comparison below.
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            QStringView runA = QStringView(a).mid(i, endA - i);
            QStringView runB = QStringView(b).mid(j, endB - j);
            // Leading zeros go, but the last digit stays, so "007" becomes "7" and "000" becomes
            // "0".
            while (runA.size() > 1 && runA.front() == u'0')
                runA = runA.mid(1);
            while (runB.size() > 1 && runB.front() == u'0')
                runB = runB.mid(1);
            // Without leading zeros the longer run is the larger number: "2" has one digit and
            // "10" two, so 2 comes first. Nothing is converted to an integer, so a very long run
            // cannot overflow.
            if (runA.size() != runB.size())
                return runA.size() < runB.size();
            if (const int order = runA.compare(runB); order != 0)
                return order < 0;
            // Equal numbers are stepped over whole: for "Export 007" and "Export 7", i moves on by
            // three and j by one.
            i = endA;
            j = endB;
            continue;
        }
        const QString left = a[i].toCaseFolded();
        const QString right = b[j].toCaseFolded();
        if (const int order = QString::localeAwareCompare(left, right); order != 0)
            return order < 0;
        ++i;
        ++j;
    }
    // At least one name is used up here, and the one with less left comes first: "Export" before
    // "Export 2". Equal remainders give false both ways, as a sort's comparison must, so "Export
    // 007" and "Export 7" tie.
    return a.size() - i < b.size() - j;
}

} // namespace

ExportPreset ExportModel::currentExportPreset(const QString& name) const {
    const ArchiveModel& archive = model_.part<ArchiveModel>();
    // The values are given by position, so their order must follow the fields of ExportPreset; two
    // neighbouring switches swapped here would still compile. The scope and the objects and
    // attachments left out one by one are not part of a saved export.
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
    if (trimmed.isEmpty())
        return;
    // The entry of the same name is dropped before the new one is added, so saving "web" over
    // "Web" leaves one entry, spelt "web".
    std::vector<ExportPreset> presets;
    for (const ExportPreset& preset : state_.exportPresets)
        if (preset.name.compare(trimmed, Qt::CaseInsensitive) != 0)
            presets.push_back(preset);
    presets.push_back(currentExportPreset(trimmed));
    // Stable, so names that tie keep their order and the entry just added comes after its equals.
    std::stable_sort(presets.begin(), presets.end(), [](const ExportPreset& a, const ExportPreset& b) {
        return presetNameBefore(a.name, b.name);
    });
    storeExportPresets(std::move(presets), defaults);
    model_.part<NoticeModel>().setNotice("Saved export “" + trimmed + "”");
}

void ExportModel::removeExportPreset(const QString& name, UserDefaults& defaults) {
    std::vector<ExportPreset> kept;
    // Names must match exactly here, case included, unlike in saving. An unknown name removes
    // nothing, and the list is stored as it was.
    for (const ExportPreset& preset : state_.exportPresets)
        if (preset.name != name)
            kept.push_back(preset);
    storeExportPresets(std::move(kept), defaults);
}

void ExportModel::applyExportPreset(const ExportPreset& preset) {
    // A target string that is not recognised leaves the current target in place, and the other
    // choices are still applied.
    if (const std::optional<ExportTarget> target = exportTarget::fromRawValue(preset.target))
        setExportTarget(*target);
    setExportEmbed(preset.embed);
    setExportScaleBar(preset.scaleBar);
    // Starts from the current parts, so the objects and attachments the user has left out one by
    // one stay left out.
    ExportParts parts = state_.exportParts;
    parts.angles = preset.angles;
    parts.fragments = preset.fragments;
    parts.attachments = preset.attachments;
    setExportParts(std::move(parts));
    setExportLido(LidoFiles(preset.lido));
    // These two choices live in ArchiveModel, so applying a saved export changes that model as
    // well, as currentExportPreset reads from it.
    ArchiveModel& archive = model_.part<ArchiveModel>();
    archive.setArchivePublish(preset.archivePublish);
    archive.setArchivePinnedPublic(preset.archivePinnedPublic);
    setExportSendBlocked(preset.sendBlocked);
}

void ExportModel::storeExportPresets(std::vector<ExportPreset> presets, UserDefaults& defaults) {
    // Written to the defaults first, because the next statement moves the list into the state.
    saveExportPresets(defaults, presets);
    set(Field::exportPresets, state_.exportPresets, std::move(presets));
}

} // namespace tessarin
