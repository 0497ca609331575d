/*
 * Builds a CSV table from export records. toCsv() first settles a list of columns, each a header
 * with a function that reads its cell from a record, and then runs every record through that list,
 * so all rows have the same number of cells in the same order. The fixed columns are there
 * whatever the records hold; the later ones are added when at least one record has something for
 * them. The order in which columns are pushed is the order in the file.
 */
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/Picture/CameraMetadata.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Records/RecordWriters.h"
#include "TessarinCore/Text/Format.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace tessarin::Exporters {

namespace {

// Columns outlive the loops and helper calls that make them, so a `cell` function must capture its
// key by value.
struct Column {
    QString header;
    std::function<QString(const ExportRecord&)> cell;
};

QString value(const ExportRecord& record, const QString& key) {
    return valueOf(record.metadata, key).value_or(QString());
}

// A missing number gives an empty cell, which keeps it apart from a measured 0; integer() does the
// same.
QString number(const std::optional<double>& value) {
    return value ? Format::trim(*value) : QString();
}

QString integer(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QString();
}

QString camera(const ExportRecord& record) {
    return joinedCamera(valueOf(record.exif, QStringLiteral("Make")).value_or(QString()),
                        valueOf(record.exif, QStringLiteral("Model")).value_or(QString()));
}

// "Lens" is consulted when the EXIF values have no "LensModel"; with neither, the cell is empty.
QString lens(const ExportRecord& record) {
    return valueOf(record.exif, QStringLiteral("LensModel"))
        .value_or(valueOf(record.exif, QStringLiteral("Lens")).value_or(QString()));
}

// Joins all measurements into one cell as type=value with the unit directly behind the value,
// separated by "; ".
QString measurements(const ExportRecord& record) {
    QStringList parts;
    for (const ExportMeasurement& measurement : record.measurements)
        parts << measurement.type + u'=' + Format::trim(measurement.value) + measurement.unit;
    return parts.join(QLatin1String("; "));
}

std::vector<Column> fixedColumns() {
    std::vector<Column> columns = {
        {"uid", [](const ExportRecord& r) { return r.uid; }},
        {"filename", [](const ExportRecord& r) { return r.filename; }},
        {"sha256", [](const ExportRecord& r) { return r.sha256; }},
        {"width_px", [](const ExportRecord& r) { return integer(r.width); }},
        {"height_px", [](const ExportRecord& r) { return integer(r.height); }},
        {"length_mm", [](const ExportRecord& r) { return number(r.dimensionsMm().length); }},
        {"width_mm", [](const ExportRecord& r) { return number(r.dimensionsMm().width); }},
        {"height_mm", [](const ExportRecord& r) { return number(r.dimensionsMm().height); }},
    };
    for (const QString& key : Metadata::csvFixedKeys()) {
        // A fixed key may take its value from a different metadata key: the header keeps the
        // column's own name while the cell reads the mapped one.
        const auto source = Metadata::csvSource().find(key);
        const QString read = source != Metadata::csvSource().end() ? source->second : key;
        columns.push_back({key, [read](const ExportRecord& r) { return value(r, read); }});
    }
    const std::vector<Column> tail = {
        {"camera", camera},
        {"lens", lens},
        {"measurements", measurements},
        {"certified", [](const ExportRecord& r) { return r.certifiedLabel.value_or(QString()); }},
        {"light_verified",
         [](const ExportRecord& r) {
             // Three states: no value at all is "unverified", which is distinct from a recorded
             // "false".
             if (!r.lightVerified)
                 return QStringLiteral("unverified");
             return *r.lightVerified ? QStringLiteral("true") : QStringLiteral("false");
         }},
        {"exif_json", [](const ExportRecord& r) { return r.exif.empty() ? QString() : jsonObject(r.exif); }},
        {"ark", [](const ExportRecord& r) { return r.ark.value_or(QString()); }},
    };
    columns.insert(columns.end(), tail.begin(), tail.end());
    return columns;
}

// Decides whether an optional column appears; a value of nothing but white space does not count as
// filled.
bool someRecordFills(const std::vector<ExportRecord>& records, const QString& key) {
    return std::any_of(records.begin(), records.end(),
                       [&](const ExportRecord& r) { return !value(r, key).trimmed().isEmpty(); });
}

// Keys that already have a fixed column are skipped, since they would otherwise appear twice. The
// literal keys below are appended without that check, so one that joins the fixed keys has to
// leave this list.
std::vector<QString> laterColumnKeys() {
    std::vector<QString> keys;
    const std::vector<QString>& fixed = Metadata::csvFixedKeys();
    for (const QString& key : Metadata::laterKeys())
        if (std::find(fixed.begin(), fixed.end(), key) == fixed.end())
            keys.push_back(key);
    for (const char* key :
         {"find_lat", "find_lon", "find_place", "angle_of", "view_angle", "fragment_group", "attachments"})
        keys.push_back(QLatin1String(key));
    return keys;
}

// Two passes give the explicit CSV names precedence over custom labels. In the first, emplace
// keeps the label met first: records that call one key "Glaze" and then "Glasur" yield "Glaze". In
// the second, assignment overwrites, so a CSV name replaces any label and the last record naming
// the key wins.
std::map<QString, QString> headerNames(const std::vector<ExportRecord>& records) {
    std::map<QString, QString> names;
    for (const ExportRecord& record : records)
        for (const auto& [key, label] : record.customLabels)
            names.emplace(key, label);
    for (const ExportRecord& record : records)
        for (const auto& [key, formats] : record.fieldExports)
            if (const auto csv = formats.find(QStringLiteral("csv")); csv != formats.end())
                names[key] = csv->second;
    return names;
}

} // namespace

// With no records the result is still a header line of the fixed columns.
QString toCsv(const std::vector<ExportRecord>& records) {
    std::vector<Column> columns = fixedColumns();

    const bool anyPublicNote = std::any_of(records.begin(), records.end(),
                                           [](const ExportRecord& r) { return !r.publicNotes().empty(); });
    if (anyPublicNote)
        columns.push_back({"pinned_notes", [](const ExportRecord& r) {
                               QStringList texts;
                               for (const ExportNote& note : r.publicNotes())
                                   texts << note.text;
                               return texts.join(QLatin1String("; "));
                           }});

    const std::map<QString, QString> names = headerNames(records);
    // A name given by the records comes first, then the built-in names for rights and creator, and
    // otherwise the key itself serves as header.
    const auto header = [&](const QString& key) {
        if (const auto found = names.find(key); found != names.end())
            return found->second;
        if (key == QLatin1String("dc:rights"))
            return QStringLiteral("license");
        if (key == QLatin1String("dc:creator"))
            return QStringLiteral("photographer");
        return key;
    };
    const auto recordColumn = [&](const QString& key) {
        columns.push_back({header(key), [key](const ExportRecord& r) { return value(r, key); }});
    };

    for (const QString& key : laterColumnKeys())
        if (someRecordFills(records, key))
            recordColumn(key);

    // Collects the filled custom keys of all records once each, in the order they are met.
    std::vector<QString> customKeys;
    for (const ExportRecord& record : records)
        for (const QString& key : record.filledCustomKeys())
            if (std::find(customKeys.begin(), customKeys.end(), key) == customKeys.end())
                customKeys.push_back(key);
    // Sorted by the header the reader sees and not by the key; keys with equal headers stay in the
    // order they were met, which keeps the output repeatable for the same records.
    std::stable_sort(customKeys.begin(), customKeys.end(),
                     [&](const QString& a, const QString& b) { return codePointLess(header(a), header(b)); });
    for (const QString& key : customKeys)
        recordColumn(key);

    for (const char* key : {"dc:rights", "dc:creator"})
        if (someRecordFills(records, QLatin1String(key)))
            recordColumn(QLatin1String(key));

    for (const QString& key : ExportRecord::collectionColumns()) {
        // Collection columns read from collectionStatus and not from the metadata, so
        // someRecordFills() cannot judge them; here a value of white space alone is enough to
        // bring the column in.
        const bool known = std::any_of(records.begin(), records.end(), [&](const ExportRecord& r) {
            return !valueOf(r.collectionStatus, key).value_or(QString()).isEmpty();
        });
        if (known)
            columns.push_back({key, [key](const ExportRecord& r) {
                                   return valueOf(r.collectionStatus, key).value_or(QString());
                               }});
    }

    QStringList lines;
    QStringList cells;
    // Headers pass through csvCell like the data, because custom labels may contain any text.
    for (const Column& column : columns)
        cells << csvCell(column.header);
    lines << cells.join(u',');
    for (const ExportRecord& record : records) {
        cells.clear();
        for (const Column& column : columns)
            cells << csvCell(column.cell(record));
        lines << cells.join(u',');
    }
    // The last row ends with a line break too.
    return lines.join(u'\n') + u'\n';
}

} // namespace tessarin::Exporters
