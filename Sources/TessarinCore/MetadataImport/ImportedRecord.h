#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

// The values of one record read from a metadata file, as (name, value) pairs in file order. A name
// may occur more than once.
struct ImportedRecord {
    struct Field {
        QString name;
        QString value;
        bool operator==(const Field&) const = default;
    };

    std::vector<Field> fields;

    // The first non-empty value under exactly this name.
    std::optional<QString> value(const QString& name) const;

    bool operator==(const ImportedRecord&) const = default;
};

enum class MetadataImportFormat { csv, jsonLd, dublinCore };

QString toString(MetadataImportFormat format);
std::optional<MetadataImportFormat> metadataImportFormatFromString(const QString& raw);

} // namespace tessarin
