#pragma once

#include "TessarinCatalog/Collections/FieldMaps.h"
#include "TessarinCatalog/Collections/MetadataPresets.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class AppModel;

// A collection named by id, with the name to show for it.
struct FolderRef {
    qint64 id = 0;
    QString name;
    bool operator==(const FolderRef&) const = default;
};

// A metadata preset being edited for a collection; no id for one not stored yet.
struct PresetDraft {
    std::optional<qint64> id;
    QString name;
    FieldMap fields;
    bool operator==(const PresetDraft&) const = default;
};

// Reads that give nothing when the catalogue cannot be read.
FieldMap collectionMeta(const AppModel& model, qint64 folderId);
std::vector<MetadataPreset> storedPresets(const AppModel& model);
std::optional<MetadataPreset> presetFor(const AppModel& model, qint64 folderId);

// Whether the record themes accept the preset's values; otherwise the failure line names the preset
// and its first problems.
bool templateIsSound(AppModel& model, const FieldMap& fields, const QString& name, bool fromFile);
// The fields of the stored template `id` when the record themes accept them; none, with the failure
// line set, when it is gone (templates that cannot be read are none) or refused.
std::optional<FieldMap> templateFields(AppModel& model, qint64 id);
// Binds the draft (none: no preset) to the collection and stores the collection's own metadata.
bool saveCollectionMeta(AppModel& model, const FolderRef& folder, const FieldMap& meta,
                        const std::optional<PresetDraft>& draft);
// Stores and binds the draft, then fills the blank fields of the collection's objects with it as one
// undo step. The stored preset's id, or none when nothing was stored.
std::optional<qint64> applyPresetToCollection(AppModel& model, const PresetDraft& draft,
                                              const FolderRef& folder);
// The file name a save panel proposes for the draft.
QString presetFileName(const QString& draftName);
// Writes the draft as a preset file at `path`.
void exportPreset(AppModel& model, const PresetDraft& draft, const QString& path);
// Reads the preset file at `path` and stores it as a new preset.
std::optional<MetadataPreset> importPreset(AppModel& model, const QString& path);

} // namespace tessarin
