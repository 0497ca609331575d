#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class QJsonValue;

namespace tessarin {

class UserDefaults;

// A named set of export choices the user saved; its name is its identity.
struct ExportPreset {
    QString name;
    // The stored identifier of an export target; not checked, so an unknown one still reads.
    QString target;
    bool embed = false;
    bool scaleBar = false;
    bool angles = false;
    bool fragments = false;
    bool attachments = false;
    // The raw value of the LIDO file options.
    qint64 lido = 0;
    bool archivePublish = false;
    bool archivePinnedPublic = false;
    bool sendBlocked = false;

    const QString& id() const { return name; }
    bool operator==(const ExportPreset&) const = default;
};

// Every one of the eleven keys, in field order.
QString toJson(const std::vector<ExportPreset>& presets);
// Every key is required with its kind (string, boolean, integer); unknown keys are ignored. Throws
// Json::DecodeError, so one bad preset makes the whole list unreadable.
std::vector<ExportPreset> exportPresetsFromJson(const QByteArray& json);
ExportPreset exportPresetFromJson(const QJsonValue& value);

// The saved presets under "export.presets"; none when the stored list does not read.
std::vector<ExportPreset> savedExportPresets(const UserDefaults& defaults);
void saveExportPresets(UserDefaults& defaults, const std::vector<ExportPreset>& presets);

inline constexpr const char* kExportPresetsKey = "export.presets";

} // namespace tessarin
