/*
 * Turns a preset into JSON text and back, and checks preset values against the fields this library
 * knows. PresetFile::read judges only the form of the file and never consults the catalog;
 * presetProblems then judges the keys and values, and with fromFile set it also refuses the
 * store's own keys. Neither of them saves or stamps anything, so a caller has to run the check
 * before it uses the fields.
 */
#include "TessarinCatalog/Collections/PresetFiles.h"

#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Themes/RecordForm.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/Places/FindSpot.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Rights/Rights.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>

namespace tessarin {

namespace {

// Every field this library can hold, by key; the first definition of a key counts.
std::map<QString, MetadataField> knownFields(const Catalog& catalog) {
    // emplace leaves an existing entry alone, so the order of the sources is their precedence: a
    // key defined by an installed theme keeps that theme's label and checks even if the schema or
    // a custom field defines it too.
    std::map<QString, MetadataField> known;
    for (const RecordTheme& theme : installedThemes(catalog))
        for (const MetadataField& field : RecordForm::fields(theme))
            known.emplace(field.key, field);
    for (const MetadataField& field : Metadata::schema())
        known.emplace(field.key, field);
    for (const MetadataField& field : customFields(catalog))
        known.emplace(field.key, field);
    // The find spot's coordinates belong to every record whatever its theme, and have checks of
    // their own below.
    known.emplace(FindSpot::latitudeKey, MetadataField{FindSpot::latitudeKey, QStringLiteral("Latitude")});
    known.emplace(FindSpot::longitudeKey, MetadataField{FindSpot::longitudeKey, QStringLiteral("Longitude")});
    return known;
}

bool isStoresOwn(const QString& key) {
    const std::vector<QString>& own = Metadata::internalKeys();
    return std::find(own.begin(), own.end(), key) != own.end();
}

} // namespace

QString PresetFile::text(const QString& name, const FieldMap& fields) {
    QJsonObject map;
    for (const auto& [key, value] : fields)
        map.insert(key, value);
    // QJsonObject keeps its keys sorted, so the same name and fields give the same text every
    // time.
    const QJsonObject file{{"fields", map}, {"kind", kind}, {"name", name}, {"version", 1}};
    return QString::fromUtf8(QJsonDocument(file).toJson(QJsonDocument::Indented));
}

std::optional<std::pair<QString, FieldMap>> PresetFile::read(const QString& text) {
    QJsonValue document;
    try {
        // Only a decode error becomes an empty answer; any other exception passes on to the
        // caller.
        document = Json::parse(text.toUtf8());
    } catch (const Json::DecodeError& error) {
        qCInfo(logCatalog) << "not a preset file:" << error.message();
        return std::nullopt;
    }
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject file = document.toObject();
    // A missing kind reads as an undefined value, which differs from the expected string, so such
    // a file is refused as well.
    if (file.value(QStringLiteral("kind")) != QJsonValue(kind))
        return std::nullopt;
    // toString gives an empty text for a value that is not a string, so a name of 5 is refused
    // like a blank one.
    const QString name = file.value(QStringLiteral("name")).toString().trimmed();
    if (name.isEmpty())
        return std::nullopt;
    // When "fields" is missing or not an object, toObject gives an empty object, and the file
    // still reads as a named preset without fields.
    return std::make_pair(name, FieldMaps::cleanFields(file.value(QStringLiteral("fields")).toObject()));
}

std::vector<QString> presetProblems(const Catalog& catalog, const FieldMap& fields, bool fromFile) {
    const std::map<QString, MetadataField> known = knownFields(catalog);
    std::vector<QString> problems;
    for (const auto& [key, raw] : fields) {
        const QString value = raw.trimmed();
        // Blank values are passed over before the key is looked up, so an unknown key with a blank
        // value is not reported.
        if (value.isEmpty())
            continue;
        const auto found = known.find(key);
        if (found == known.end()) {
            problems.push_back(key + QStringLiteral(": not a field this library knows"));
            continue;
        }
        const MetadataField& field = found->second;
        // The checks form a single chain, which is what limits a field to one problem. This one
        // comes first, so a store's own key from a file is refused whatever its value.
        if (fromFile && isStoresOwn(key)) {
            problems.push_back(field.label +
                               QStringLiteral(": the store's own field, not taken from a file"));
        } else if (key == QLatin1String("dc:rights")) {
            // The key alone selects this branch, so a rights value never reaches
            // Metadata::validate, even when it is accepted here.
            if (!Rights::optionFromValue(value))
                problems.push_back(field.label + QStringLiteral(": ") + value +
                                   QStringLiteral(" \u2014 not one of the rights statements"));
        } else if (key == FindSpot::latitudeKey && !FindCoordinate::latitude(value)) {
            // The condition joins the key with the failed check, so a coordinate that passes goes
            // on down the chain to Metadata::validate.
            problems.push_back(field.label + QStringLiteral(" must be a number from -90 to 90"));
        } else if (key == FindSpot::longitudeKey && !FindCoordinate::longitude(value)) {
            problems.push_back(field.label + QStringLiteral(" must be a number from -180 to 180"));
        } else if (const std::optional<QString> complaint = Metadata::validate(field, value)) {
            // The complaint is used as it comes, without the field's label put in front as in the
            // branches above.
            problems.push_back(*complaint);
        }
    }
    return problems;
}

} // namespace tessarin
