/*
 * Turns the records of several metadata files into rows for empty fields, in two phases.
 * readFiles() gathers whatever parses and notes failures in the report; importMetadata() then
 * looks up each record's object, maps its columns to keys, checks the values and queues them, all
 * without writing. If anything is queued, one write transaction makes the new custom fields and
 * inserts the values. The report is filled along the way, and summary() turns its counts and lists
 * into a notice. Files, records and columns keep the order given, which decides who wins when two
 * supply the same field.
 */
#include "TessarinCatalog/MetadataImporting/MetadataImporting.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/MetadataImporting/ImportMatching.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Themes/InstalledThemes.h"
#include "TessarinCatalog/Themes/RecordForm.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/MetadataImport/MetadataImport.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Rights/Rights.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <set>

namespace tessarin {

namespace {

// A value to store: under a known key, or under the custom field still to be made for a column.
struct PlannedValue {
    qint64 objectID;
    // For a field still to be made this is a placeholder that is never stored; the write puts the
    // real key in its place.
    QString key;
    // Set only for a field still to be made: the lower-cased column name, under which the write
    // looks up the key it has just created.
    std::optional<QString> newFieldColumn;
    QString value;
};

// Columns that differ only in case share one new field, since the labels of custom fields are unique
// regardless of case.
QString newFieldIdentity(const QString& column) {
    return column.toLower();
}

// The three first entries, and an ellipsis when there are more.
QString listed(const std::vector<QString>& entries) {
    QStringList first;
    for (size_t i = 0; i < entries.size() && i < 3; ++i)
        first.append(entries[i]);
    return first.join(QStringLiteral("; ")) + (entries.size() > 3 ? QStringLiteral(" …") : QString());
}

// Only a count of 1 goes without the "s": 0 gives "0 values", 1 gives "1 value".
QString plural(int count, const QString& word) {
    return QString::number(count) + u' ' + word + (count == 1 ? QString() : QStringLiteral("s"));
}

void addOnce(std::vector<QString>& list, const QString& entry) {
    if (std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(entry);
}

// Records come back in the order of the paths. A file that cannot be opened or parsed adds a
// problem and no records, and the next file is still read; an exception other than
// MetadataImportError ends the import.
std::vector<ImportedRecord> readFiles(const std::vector<QString>& paths, MetadataImportReport& report) {
    std::vector<ImportedRecord> records;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            report.problems.push_back(name + QStringLiteral(": ") + file.errorString());
            continue;
        }
        try {
            MetadataImport::Result result = MetadataImport::read(file.readAll(), name);
            records.insert(records.end(), std::make_move_iterator(result.records.begin()),
                           std::make_move_iterator(result.records.end()));
            // Reached only after a successful parse, so files and encodings leave out the files
            // listed under problems.
            ++report.files;
            report.encodings.push_back(name + QStringLiteral(": ") + result.encoding);
        } catch (const MetadataImportError& error) {
            report.problems.push_back(name + QStringLiteral(": ") + error.message());
        }
    }
    return records;
}

// A theme's fields, then the built-in ones, by key; the first field of a key wins.
std::map<QString, MetadataField> knownFields(const RecordTheme& theme) {
    // emplace() leaves an existing key alone, so the theme must go in first: for a key both
    // define, its label, type and checks replace the built-in ones.
    std::map<QString, MetadataField> known;
    for (const MetadataField& field : RecordForm::fields(theme))
        known.emplace(field.key, field);
    for (const MetadataField& field : Metadata::schema())
        known.emplace(field.key, field);
    return known;
}

// An absent key and an empty value look the same to the caller, and both count as a field that is
// free to fill.
QString valueOr(const std::map<QString, QString>& map, const QString& key) {
    const auto found = map.find(key);
    return found == map.end() ? QString() : found->second;
}

} // namespace

// The first sentence is there even when nothing was filled, for example "3 values filled in on 2
// of 4 records"; the others appear only when their list has entries. The parts carry no full stop
// of their own, since the final join adds them.
QString MetadataImportReport::summary() const {
    QStringList parts;
    parts.append(plural(filled, QStringLiteral("value")) + QStringLiteral(" filled in on ") +
                 QString::number(matched) + QStringLiteral(" of ") +
                 plural(records, QStringLiteral("record")));
    if (!kept.empty())
        parts.append(QString::number(kept.size()) +
                     QStringLiteral(" left as written, since the field already said something else (") +
                     listed(kept) + u')');
    if (!unmatched.empty())
        parts.append(QString::number(unmatched.size()) + QStringLiteral(" found no object (") +
                     listed(unmatched) + u')');
    if (!refused.empty())
        parts.append(QString::number(refused.size()) + QStringLiteral(" not taken (") + listed(refused) +
                     u')');
    if (!newFields.empty()) {
        QStringList names;
        for (const QString& name : newFields)
            names.append(name);
        parts.append(QStringLiteral("new fields of the library’s own: ") + names.join(QStringLiteral(", ")));
    }
    // The entries have the form "file name: encoding", so the ending tells the encoding. UTF-8 and
    // a declared encoding are the expected cases and stay unmentioned; any other is named so that
    // the user can check for garbled letters.
    QStringList unusual;
    for (const QString& encoding : encodings)
        if (!encoding.endsWith(QStringLiteral(": UTF-8")) &&
            !encoding.endsWith(QStringLiteral(": as the file declares")))
            unusual.append(encoding);
    if (!unusual.isEmpty())
        parts.append(QStringLiteral("read as ") + unusual.join(QStringLiteral(", ")));
    if (!problems.empty()) {
        QStringList all;
        for (const QString& problem : problems)
            all.append(problem);
        parts.append(all.join(QStringLiteral("; ")));
    }
    return parts.join(QStringLiteral(". ")) + u'.';
}

MetadataImportReport importMetadata(const Catalog& catalog, const std::vector<QString>& from) {
    MetadataImportReport report;
    const std::vector<ImportedRecord> records = readFiles(from, report);
    report.records = int(records.size());
    // Without records the catalogue is neither read nor written, and the report holds just the
    // file results.
    if (records.empty())
        return report;

    const ImportMatching::FieldNames names = ImportMatching::fieldNames(catalog);
    std::map<QString, QString> customLabels;
    for (const MetadataField& field : customFields(catalog))
        customLabels.emplace(field.key, field.label);
    const ImportMatching::IdentityLookup lookup = ImportMatching::IdentityLookup::read(catalog);
    const std::vector<RecordTheme> themes = installedThemes(catalog);
    // Gives null both for an object without a theme and for a theme that is not installed. The
    // pointer leads into the themes vector, which therefore has to outlive its use.
    const auto installed = [&](const std::optional<QString>& id) -> const RecordTheme* {
        for (const RecordTheme& theme : themes)
            if (id && theme.id() == *id)
                return &theme;
        return nullptr;
    };
    const RecordTheme* defaultInstalled = installed(defaultThemeID(catalog));
    const RecordTheme& fallback = defaultInstalled ? *defaultInstalled : RecordTheme::archaeology();

    // Anchored, so the whole value must be one number with one comma: "57,70" matches, while
    // "1,2,3" and "12,5 cm" do not.
    static const QRegularExpression decimalComma(
        QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+,[0-9]+")));
    // Field definitions by theme id, built once per theme, as many records usually share one.
    std::map<QString, std::map<QString, MetadataField>> knownByTheme;
    // Custom fields to make, by the identity of their column, with the label they get.
    std::map<QString, QString> newFieldLabels;
    // Keeps the columns in the order they were first met; newFieldLabels alone would give them
    // sorted by identity.
    std::vector<QString> newFieldOrder;
    // Object and key pairs already queued. The stored values are read before anything is written,
    // so they cannot show that an earlier record or column has claimed the field.
    std::set<std::pair<qint64, QString>> planned;
    std::vector<PlannedValue> values;

    for (const ImportedRecord& record : records) {
        const std::optional<ImportMatching::Match> match = ImportMatching::object(record, lookup);
        if (!match) {
            report.unmatched.push_back(ImportMatching::identity(record));
            continue;
        }
        // Counts records, not objects: two records describing the same object add 2.
        ++report.matched;
        const std::map<QString, QString> current = metadataValues(catalog, match->objectID);
        const auto themeID = lookup.themeByObject.find(match->objectID);
        const RecordTheme* own = themeID == lookup.themeByObject.end() ? nullptr : installed(themeID->second);
        const RecordTheme& theme = own ? *own : fallback;
        auto knownIt = knownByTheme.find(theme.id());
        if (knownIt == knownByTheme.end())
            knownIt = knownByTheme.emplace(theme.id(), knownFields(theme)).first;
        const std::map<QString, MetadataField>& known = knownIt->second;
        const QString& label = match->label;

        for (const ImportedRecord::Field& field : record.fields) {
            QString value = field.value.trimmed();
            QString column = field.name;
            if (value.isEmpty() || ImportMatching::identityColumns().count(ImportMatching::norm(column)))
                continue;
            // A "name" column may hold either an identifier or a real title. A value equal to the
            // object's inventory number, its match label or its file name is dropped as
            // identification; anything else is imported as the title.
            if (column == QLatin1String("name")) {
                const auto filename = lookup.filenameByObject.find(match->objectID);
                if (value == valueOr(current, QStringLiteral("inventory_no")) || value == label ||
                    (filename != lookup.filenameByObject.end() && value == filename->second))
                    continue;
                column = QStringLiteral("title");
            }
            std::optional<QString> key = names.key(column);
            std::optional<QString> newFieldColumn;
            // Skipped columns are tested only once no key is found, so a name that maps to a
            // record key is imported even if it is also on the skipped list.
            if (!key) {
                if (ImportMatching::skippedColumns().count(ImportMatching::norm(column))) {
                    addOnce(report.skipped, column);
                    continue;
                }
                addOnce(report.newFields, column);
                // A custom field whose label fits is used under its real key, so its stored value
                // is compared below like that of any other field.
                key = ImportMatching::existingCustomKey(column, customLabels);
                if (!key) {
                    const QString identity = newFieldIdentity(column);
                    // The first spelling becomes the label: after "Colour", a column "COLOUR"
                    // shares the identity "colour" and adds no second field.
                    if (!newFieldLabels.count(identity)) {
                        newFieldLabels.emplace(identity, column);
                        newFieldOrder.push_back(identity);
                    }
                    newFieldColumn = identity;
                    key = QStringLiteral("\n") + identity; // never a stored key: it has a line break
                }
            }
            // Custom keys and placeholders may be missing here; such values skip the number
            // handling and the field check.
            const auto knownField = known.find(*key);
            // Has to come before the checks and the comparison with the stored value, so that
            // "12,5" is judged, compared and saved as "12.5". Text fields keep their comma.
            if (knownField != known.end() && knownField->second.type == FieldType::number &&
                decimalComma.match(value).hasMatch())
                value.replace(u',', u'.');

            if (*key == QLatin1String("find_lat")) {
                if (!FindCoordinate::latitude(value)) {
                    report.refused.push_back(label +
                                             QStringLiteral(" · Latitude must be a number from -90 to 90"));
                    continue;
                }
            } else if (*key == QLatin1String("find_lon")) {
                if (!FindCoordinate::longitude(value)) {
                    report.refused.push_back(
                        label + QStringLiteral(" · Longitude must be a number from -180 to 180"));
                    continue;
                }
            }
            if (*key == QLatin1String("dc:rights")) {
                const auto rights = Rights::optionFromValue(value);
                if (!rights) {
                    report.refused.push_back(
                        label + QStringLiteral(" · Rights: ") + value +
                        QStringLiteral(" — not one of the fourteen statements Europeana accepts"));
                    continue;
                }
                // The recognised option's own value replaces the file's wording, so the comparison
                // below and the stored row both use that one form.
                value = rights->value;
            } else if (!key->startsWith(Metadata::customPrefix()) && knownField != known.end()) {
                if (const auto complaint = Metadata::validate(knownField->second, value)) {
                    report.refused.push_back(label + QStringLiteral(" · ") + *complaint);
                    continue;
                }
            }

            // A placeholder key is never among the stored values, so a value for a new field
            // passes straight on to the queue.
            const QString stored = valueOr(current, *key);
            if (!stored.isEmpty()) {
                // A value equal to the stored one is passed over silently; only a real difference
                // is reported as kept.
                if (stored != value) {
                    const QString fieldLabel = knownField != known.end()  ? knownField->second.label
                                               : customLabels.count(*key) ? customLabels.at(*key)
                                                                          : column;
                    report.kept.push_back(label + QStringLiteral(" · ") + fieldLabel + QStringLiteral(": ") +
                                          stored + QStringLiteral(" (file: ") + value + u')');
                }
                continue;
            }
            // The first value for an object and key wins. A later one from another column, record
            // or file is dropped without an entry in the report.
            if (planned.emplace(match->objectID, *key).second)
                values.push_back({match->objectID, *key, newFieldColumn, value});
        }
    }

    if (!values.empty())
        report.filled = catalog.writer().write([&](Connection& db) {
            // The new fields are made in the same transaction as the values, so a failure leaves neither.
            std::map<QString, QString> madeKeys;
            // The fields must exist before the values go in, because the loop below fetches their
            // keys from madeKeys with at(), which throws for a missing identity.
            for (const QString& identity : newFieldOrder)
                madeKeys[identity] = addCustomField(db, newFieldLabels.at(identity), FieldType::text, {});
            // The conflict clause protects a row that is already there, including one added after
            // the values were read for planning.
            Statement insert =
                db.prepare(QStringLiteral("INSERT INTO metadata (object_id, field, value) VALUES (?, ?, ?) "
                                          "ON CONFLICT(object_id, field) DO NOTHING"));
            int filled = 0;
            for (const PlannedValue& planned : values) {
                insert.execute({planned.objectID,
                                planned.newFieldColumn ? madeKeys.at(*planned.newFieldColumn) : planned.key,
                                planned.value});
                // Adds 1 for an inserted row and 0 for one the conflict clause passed over, so
                // filled counts what was really stored, not what was planned.
                filled += db.changes();
            }
            return filled;
        });
    return report;
}

} // namespace tessarin
