/*
 * Looks up values in an imported record and turns import formats into their names and back.
 */
#include "TessarinCore/MetadataImport/ImportedRecord.h"

namespace tessarin {

// An empty value does not end the search: with ("a", "") before ("a", "x"), asking for "a" gives
// "x".
std::optional<QString> ImportedRecord::value(const QString& name) const {
    for (const Field& field : fields)
        if (field.name == name && !field.value.isEmpty())
            return field.value;
    return std::nullopt;
}

QString toString(MetadataImportFormat format) {
    switch (format) {
    case MetadataImportFormat::csv:
        return QStringLiteral("CSV");
    case MetadataImportFormat::jsonLd:
        return QStringLiteral("JSON-LD");
    case MetadataImportFormat::dublinCore:
        break;
    }
    return QStringLiteral("Dublin Core");
}

// Compares with toString's own output, exactly: "CSV" matches, "csv" does not. A new format must
// join this list too.
std::optional<MetadataImportFormat> metadataImportFormatFromString(const QString& raw) {
    for (const auto format :
         {MetadataImportFormat::csv, MetadataImportFormat::jsonLd, MetadataImportFormat::dublinCore})
        if (toString(format) == raw)
            return format;
    return std::nullopt;
}

} // namespace tessarin
