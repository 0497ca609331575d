#pragma once

#include "TessarinCore/Metadata/Metadata.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class AppModel;
struct MetadataPreset;

// What the record form does beyond writing fields: templates and the library's custom fields. Each
// reports through the model's notice and failure lines and announces what it changed.
namespace RecordForms {

// Fills the object's blank fields from the template, as one undo step.
void applyTemplate(AppModel& model, qint64 presetId, qint64 objectId);
// A new template from the object's record, stamped with its theme.
void saveTemplate(AppModel& model, qint64 objectId, const QString& name);
// Reads a template file and saves it as a new template of the library; none when it was not saved.
std::optional<MetadataPreset> importPreset(AppModel& model, const QString& path);
// The same, asking for the file first.
std::optional<MetadataPreset> importPresetFromDialog(AppModel& model);
// True when the catalogue took the field; a refusal becomes the failure line.
bool addCustomField(AppModel& model, const QString& label, FieldType type,
                    const std::vector<QString>& options);
void renameCustomField(AppModel& model, const QString& key, const QString& to);
void removeCustomField(AppModel& model, const QString& key);

// "n object" or "n objects".
QString objectCount(int n);

} // namespace RecordForms
} // namespace tessarin
