/*
 * Checks objects ahead of an export and gathers the findings in one ExportFitness for each.
 * exportFitness reads the technical facts, record values, required fields and resolution, gives
 * them to the validation, then adds the assessment and the grades as the options ask. Reads made
 * through orLogged turn an exception into a log line and a fallback, so one unreadable value
 * leaves the rest of the verdict standing. metadataCount and missingIn both work from minimum(),
 * which keeps the counts and the missing labels in agreement.
 */
#include "TessarinCatalog/Export/ExportFitness.h"

#include "TessarinCatalog/Assessment/AssessmentReading.h"
#include "TessarinCatalog/Assessment/StandardsInputs.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Pictures/ImageTechnicals.h"
#include "TessarinCatalog/Scale/PpiAtObject.h"
#include "TessarinCatalog/Themes/RecordForm.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Metadata/Metadata.h"

#include <algorithm>

namespace tessarin {

namespace {

QString formatName(const std::optional<QString>& format) {
    if (!format || format->isEmpty())
        return QStringLiteral("Unknown");
    // Upper-casing comes first, so "tif" and "TIF" both give "TIFF", and "png" gives "PNG".
    const QString upper = format->toUpper();
    if (upper == QLatin1String("TIF"))
        return QStringLiteral("TIFF");
    if (upper == QLatin1String("JPG"))
        return QStringLiteral("JPEG");
    return upper;
}

// The fallback's type is what `read` returns and is not deduced from the argument, which is why
// std::nullopt can be passed for an optional. Only exceptions derived from std::exception are
// caught.
template <typename Read> auto orLogged(const char* what, Read read, decltype(read()) fallback) {
    try {
        return read();
    } catch (const std::exception& error) {
        qCInfo(logCatalog).noquote() << what << error.what();
        return fallback;
    }
}

} // namespace

const std::vector<std::pair<QString, std::vector<QString>>>& ExportFitness::minimum() {
    static const std::vector<std::pair<QString, std::vector<QString>>> fields = {
        {QStringLiteral("Inventory number"),
         {QStringLiteral("inventory_no"), QStringLiteral("dc:identifier")}},
        {QStringLiteral("Object type"), {QStringLiteral("object_type"), QStringLiteral("dc:type")}},
        {QStringLiteral("Material"), {QStringLiteral("material")}},
        {QStringLiteral("Site"), {QStringLiteral("site")}},
        {QStringLiteral("Dating"),
         {QStringLiteral("period"), QStringLiteral("period_from"), QStringLiteral("period_to"),
          QStringLiteral("dc:temporal")}},
        {QStringLiteral("Licence"), {QStringLiteral("dc:rights")}},
    };
    return fields;
}

std::vector<QString> ExportFitness::missingIn(const std::map<QString, QString>& values) {
    std::vector<QString> missing;
    for (const auto& [label, keys] : minimum()) {
        // One key that is not blank fills the field: a record with only period_from has its
        // dating, while a material of mere spaces counts as missing.
        const bool filled = std::any_of(keys.begin(), keys.end(), [&](const QString& key) {
            const auto found = values.find(key);
            return found != values.end() && !found->second.trimmed().isEmpty();
        });
        if (!filled)
            missing.push_back(label);
    }
    return missing;
}

std::pair<int, int> ExportFitness::metadataCount(const std::vector<MetadataField>& fields,
                                                 const std::map<QString, QString>& values) {
    const Metadata::Completeness counted = Metadata::completeness(fields, values);
    const int minimumCount = int(minimum().size());
    // With 4 required fields, 3 of them filled, and 2 minimum fields missing, the result is (10,
    // 7): 4 + 6 in total, 3 + 6 - 2 filled.
    return {counted.total + minimumCount, counted.filled + minimumCount - int(missingIn(values).size())};
}

std::vector<ExportFitness> exportFitness(const Catalog& catalog, const std::vector<qint64>& ids,
                                         const ExportFitnessOptions& options) {
    std::vector<ExportFitness> result;
    for (qint64 id : ids) {
        const std::optional<ImageTechnicals> facts = orLogged(
            "Technical facts for the export check:", [&] { return imageTechnicals(catalog, id); },
            std::nullopt);
        // Such an object is left out, so the result can be shorter than `ids`; match entries by
        // their `id`, not by position.
        if (!facts)
            continue;
        // If the values cannot be read, the empty map makes all six minimum fields count as
        // missing.
        const std::map<QString, QString> values = orLogged(
            "Record values for the export check:", [&] { return metadataValues(catalog, id); },
            std::map<QString, QString>());
        // A given list serves for all objects, and even an empty one replaces the theme's fields.
        const std::vector<MetadataField> required =
            options.requiredFields
                ? *options.requiredFields
                : orLogged(
                      "Record theme for the export check:",
                      [&] { return RecordForm::fields(theme(catalog, id)); }, std::vector<MetadataField>());
        const auto [total, filled] = ExportFitness::metadataCount(required, values);
        // Dividing pixels per inch by 25.4 gives pixels per millimetre: 300 becomes about 11.8. If
        // the library's reading throws, the catalogue's figure is not tried and the value stays
        // empty.
        std::optional<double> pxPerMm = orLogged(
            "Resolution for the export check:",
            [&]() -> std::optional<double> {
                // The scale at the object is the library's reading; without one, the catalogue's figure.
                if (options.library)
                    if (const std::optional<double> ppi = ppiAtObject(catalog, id))
                        return *ppi / 25.4;
                return fullSizePxPerMm(catalog, id);
            },
            std::nullopt);
        // Filled by position, so the order must follow the fields of ValidationInput, with `total`
        // ahead of `filled`.
        const ValidationInput input{
            facts->format, facts->bitDepth, facts->profileName, facts->hasICC, facts->colorModel, pxPerMm,
            total,         filled};
        const ValidationReport report = Validation::validateImage(input, ValidationProfile::archaeology());
        ExportFitness fitness;
        fitness.id = id;
        fitness.format = formatName(facts->format);
        fitness.bitDepth = facts->bitDepth;
        for (const CheckResult& check : report.checks)
            fitness.light[check.key] = check.light;
        fitness.overall = report.overall;
        fitness.missing = ExportFitness::missingIn(values);
        // Stays empty both without a library and when the assessment throws; the object keeps its
        // other findings either way.
        if (options.library)
            fitness.assessment = orLogged(
                "Assessment for the export check:",
                [&] { return assessment(options.library, id, options.target, false); },
                std::optional<Assessment::Result>());
        // The standards grade the written picture, which only a library can develop.
        if (options.library && options.flatOriginals)
            if (const std::optional<Standards::Input> standards = standardsInput(catalog, id, options.target))
                fitness.grades = Standards::grades(*standards);
        result.push_back(std::move(fitness));
    }
    return result;
}

} // namespace tessarin
