/*
 * Turns export presets into JSON text and back, and keeps that text as a single string in the user
 * defaults. Writing builds one object per preset and joins them into an array; reading parses the
 * text and decodes it element by element, where a missing key or a wrong kind throws and ends the
 * whole read. That strictness stops at savedExportPresets, which logs the failure and answers with
 * an empty list, so callers that start from the defaults see no decoding error.
 */
#include "TessarinCatalog/Export/ExportPreset.h"

#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Records/JSONDocument.h"
#include "TessarinCore/Settings/UserDefaults.h"

#include <QJsonObject>
#include <cmath>

namespace tessarin {

namespace {

// A whole number that a 64-bit integer holds exactly; anything else is the wrong kind.
qint64 integerMember(const Json::Reader& object, const QString& key) {
    const Json::Reader member = object.member(key);
    const QJsonValue& value = member.value();
    const double number = value.toDouble();
    if (!value.isDouble() || std::trunc(number) != number || std::fabs(number) > 9007199254740992.0)
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, member.path());
    return value.toInteger();
}

JSONDocument presetDocument(const ExportPreset& preset) {
    using M = JSONDocument::Member;
    // These keys must match the ones exportPresetFromJson asks for, since it accepts no absent
    // key. The integer lido travels as a double and comes back unchanged as long as it stays
    // within 2^53 either way.
    return JSONDocument::object({
        M{QStringLiteral("name"), JSONDocument::string(preset.name)},
        M{QStringLiteral("target"), JSONDocument::string(preset.target)},
        M{QStringLiteral("embed"), JSONDocument::boolean(preset.embed)},
        M{QStringLiteral("scaleBar"), JSONDocument::boolean(preset.scaleBar)},
        M{QStringLiteral("angles"), JSONDocument::boolean(preset.angles)},
        M{QStringLiteral("fragments"), JSONDocument::boolean(preset.fragments)},
        M{QStringLiteral("attachments"), JSONDocument::boolean(preset.attachments)},
        M{QStringLiteral("lido"), JSONDocument::number(double(preset.lido))},
        M{QStringLiteral("archivePublish"), JSONDocument::boolean(preset.archivePublish)},
        M{QStringLiteral("archivePinnedPublic"), JSONDocument::boolean(preset.archivePinnedPublic)},
        M{QStringLiteral("sendBlocked"), JSONDocument::boolean(preset.sendBlocked)},
    });
}

} // namespace

QString toJson(const std::vector<ExportPreset>& presets) {
    std::vector<JSONDocument> list;
    for (const ExportPreset& preset : presets)
        list.push_back(presetDocument(preset));
    return JSONDocument::array(std::move(list)).stringify();
}

ExportPreset exportPresetFromJson(const QJsonValue& value) {
    const Json::Reader object(value);
    ExportPreset preset;
    preset.name = object.string(QStringLiteral("name"));
    preset.target = object.string(QStringLiteral("target"));
    preset.embed = object.member(QStringLiteral("embed")).toBool();
    preset.scaleBar = object.member(QStringLiteral("scaleBar")).toBool();
    preset.angles = object.member(QStringLiteral("angles")).toBool();
    preset.fragments = object.member(QStringLiteral("fragments")).toBool();
    preset.attachments = object.member(QStringLiteral("attachments")).toBool();
    preset.lido = integerMember(object, QStringLiteral("lido"));
    preset.archivePublish = object.member(QStringLiteral("archivePublish")).toBool();
    preset.archivePinnedPublic = object.member(QStringLiteral("archivePinnedPublic")).toBool();
    preset.sendBlocked = object.member(QStringLiteral("sendBlocked")).toBool();
    return preset;
}

std::vector<ExportPreset> exportPresetsFromJson(const QByteArray& json) {
    std::vector<ExportPreset> presets;
    for (const Json::Reader& element : Json::Reader(Json::parse(json)).elements())
        presets.push_back(exportPresetFromJson(element.value()));
    return presets;
}

std::vector<ExportPreset> savedExportPresets(const UserDefaults& defaults) {
    // Nothing stored yet is an ordinary case and gives an empty list without a warning.
    const std::optional<QString> stored = defaults.text(QString::fromLatin1(kExportPresetsKey));
    if (!stored)
        return {};
    try {
        return exportPresetsFromJson(stored->toUtf8());
    } catch (const std::exception& error) {
        // The stored text is left as it is; it stays until the next save replaces it.
        qCWarning(logCatalog).noquote() << "Saved export presets do not read:" << error.what();
        return {};
    }
}

// Replaces the whole stored list, so the caller passes the presets to keep along with the new one.
// An empty list is stored as well; the key is not removed.
void saveExportPresets(UserDefaults& defaults, const std::vector<ExportPreset>& presets) {
    defaults.setValue(QString::fromLatin1(kExportPresetsKey), toJson(presets));
}

} // namespace tessarin
