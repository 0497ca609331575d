/*
 * Decides which catalogue object an imported record belongs to and which catalogue field each of
 * its columns fills. Both rest on norm(), which reduces names to letters and digits so that
 * different spellings meet. For objects, IdentityLookup::read() loads the identifiers once and
 * object() then matches record after record without the database. For columns, fieldNames() builds
 * two tables that FieldNames::key() searches, and customKey() finds or adds a custom field for a
 * column.
 */
#include "TessarinCatalog/MetadataImporting/ImportMatching.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Themes/RecordForm.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/MetadataImport/ImportedRecord.h"
#include "TessarinCore/Text/DiacriticFolding.h"
#include "TessarinCore/Text/TextTrim.h"

namespace tessarin {

namespace {

// Runs the readable names through norm(), since they are compared with column names in that form:
// "width_px" is held as "widthpx".
std::set<QString> normalised(std::initializer_list<const char*> names) {
    std::set<QString> set;
    for (const char* name : names)
        set.insert(ImportMatching::norm(QString::fromUtf8(name)));
    return set;
}

const std::vector<QString>& uidNames() {
    static const std::vector<QString> names = {"uid", "tessarin:uid"};
    return names;
}
const std::vector<QString>& identifierNames() {
    static const std::vector<QString> names = {"identifier", "dc:identifier"};
    return names;
}
const std::vector<QString>& inventoryNames() {
    static const std::vector<QString> names = {"inventory_no",     "inventory_number", "Inventory number",
                                               "inventarienummer", "inventarienr",     "objektnummer"};
    return names;
}
const std::vector<QString>& filenameNames() {
    static const std::vector<QString> names = {"filename"};
    return names;
}

// The first field, names tried in order, whose name reads like the candidate and whose value is not
// empty; the value trimmed.
std::optional<QString> candidate(const ImportedRecord& record, const std::vector<QString>& names) {
    // The order of names outranks the order of fields: with "inventarienr" in the first column and
    // "inventory_no" in the fifth, the fifth column's value is taken. An empty value does not end
    // the search.
    for (const QString& name : names) {
        const QString wanted = ImportMatching::norm(name);
        for (const ImportedRecord::Field& field : record.fields)
            if (!field.value.isEmpty() && ImportMatching::norm(field.name) == wanted)
                return field.value.trimmed();
    }
    return std::nullopt;
}

// Finds a value just when a single object has it. If objects 3 and 8 share the inventory number
// "12", neither is returned, because choosing one could put the record's data on the wrong object.
std::optional<qint64> unique(const std::map<QString, std::vector<qint64>>& map, const QString& value) {
    const auto found = map.find(value);
    if (found == map.end() || found->second.size() != 1)
        return std::nullopt;
    return found->second.front();
}

// emplace keeps the key entered first, so the order of calls in fieldNames() is the order of
// precedence. Empty names are left out; a label made of punctuation alone would otherwise match
// every column that also reduces to nothing.
void enter(std::map<QString, QString>& map, const QString& name, const QString& key) {
    if (!name.isEmpty())
        map.emplace(name, key);
}

} // namespace

// Works by code point and not by QChar, so a letter outside the basic plane is judged whole and
// appended as its surrogate pair. Spaces and punctuation fall away: "dc:identifier" and "dc
// identifier" both become "dcidentifier".
QString ImportMatching::norm(const QString& text) {
    QString result;
    DiacriticFolding::forEachCodePoint(text, [&](char32_t codePoint) {
        if (DiacriticFolding::isLetterOrNumber(codePoint))
            result.append(QString::fromUcs4(&codePoint, 1));
    });
    return result;
}

// Written directly in the form norm() gives, without colons or underscores; a name added here must
// be in that form too, or no normalised column will equal it.
const std::set<QString>& ImportMatching::identityColumns() {
    static const std::set<QString> names = {"uid",          "tessarinuid", "identifier",
                                            "dcidentifier", "filename",    "ark"};
    return names;
}

const std::set<QString>& ImportMatching::skippedColumns() {
    static const std::set<QString> names =
        normalised({"sha256", "width_px", "height_px", "length_mm", "width_mm", "height_mm", "camera", "lens",
                    "measurements", "certified", "light_verified", "exif_json", "pinned_notes", "angle_of",
                    "view_angle", "fragment_group", "attachments", "name"});
    return names;
}

const std::map<QString, QString>& ImportMatching::aliases() {
    static const std::map<QString, QString> table = [] {
        const std::vector<std::pair<const char*, const char*>> pairs = {{"inventarienummer", "inventory_no"},
                                                                        {"inventarienr", "inventory_no"},
                                                                        {"objektnummer", "inventory_no"},
                                                                        {"accession number", "accession_no"},
                                                                        {"socken", "parish"},
                                                                        {"fyndplats", "site"},
                                                                        {"material", "material"},
                                                                        {"sakord", "object_type"},
                                                                        {"benämning", "object_type"},
                                                                        {"period", "period"},
                                                                        {"datering", "period"},
                                                                        {"dc:rights", "dc:rights"},
                                                                        {"license", "dc:rights"},
                                                                        {"licence", "dc:rights"}};
        std::map<QString, QString> map;
        // The keys are normalised here because fieldNames() enters them in the loose table as they
        // are: "accession number" is held as "accessionnumber". The field keys on the right keep
        // their exact spelling.
        for (const auto& [name, key] : pairs)
            map.emplace(norm(QString::fromUtf8(name)), QString::fromUtf8(key));
        return map;
    }();
    return table;
}

// The order decides which value identity() reports: a uid first, then an inventory number, then an
// identifier, and the filename last. The names are readable spellings, normalised when used.
const std::vector<QString>& ImportMatching::identityNames() {
    static const std::vector<QString> names = {"uid",
                                               "tessarin:uid",
                                               "inventory_no",
                                               "inventory_number",
                                               "Inventory number",
                                               "inventarienummer",
                                               "inventarienr",
                                               "objektnummer",
                                               "identifier",
                                               "dc:identifier",
                                               "filename"};
    return names;
}

ImportMatching::IdentityLookup ImportMatching::IdentityLookup::read(const Catalog& catalog) {
    // These two lists number the columns of the queries below, so they must stay in the order of
    // each SELECT.
    enum ObjectColumn { id, uid, ark, filename, schema };
    enum InventoryColumn { objectID, value };
    return catalog.writer().read([](Connection& db) {
        IdentityLookup lookup;
        // Rows come by ascending id, so emplace keeps the lowest id if a uid or ark occurs twice.
        // Objects in the trash are left out, and a record cannot match one of them.
        for (const Row& row :
             db.fetchAll(QStringLiteral("SELECT id, uid, ark, filename, schema_id FROM objects "
                                        "WHERE deleted_at IS NULL ORDER BY id"))) {
            const qint64 object = row[id].toInt();
            lookup.uids.emplace(row[uid].toText(), object);
            if (const auto identifier = row[ark].optText())
                lookup.arks.emplace(*identifier, object);
            // Filenames collect every object that has them instead of the first, so that a shared
            // filename can be recognised as ambiguous.
            lookup.filenames[row[filename].toText()].push_back(object);
            lookup.filenameByObject.emplace(object, row[filename].toText());
            lookup.themeByObject.emplace(object, row[schema].optText());
        }
        for (const Row& row : db.fetchAll(QStringLiteral(
                 "SELECT m.object_id, m.value FROM metadata m JOIN objects o ON o.id = m.object_id "
                 "WHERE m.field = 'inventory_no' AND m.value IS NOT NULL AND o.deleted_at IS NULL ORDER BY "
                 "m.object_id")))
            lookup.inventoryNumbers[row[value].toText()].push_back(row[objectID].toInt());
        return lookup;
    });
}

// Tries the strongest evidence first: uid, then identifier, against uids and arks; then inventory
// number and identifier against inventory numbers; then filename. A value that matches nothing
// does not end the search, so a record with an unknown uid can still match by its inventory
// number. The text in the match says what the record was recognised by.
std::optional<ImportMatching::Match> ImportMatching::object(const ImportedRecord& record,
                                                            const IdentityLookup& lookup) {
    const auto uidValue = candidate(record, uidNames());
    const auto identifier = candidate(record, identifierNames());
    const auto inventory = candidate(record, inventoryNames());
    const auto filename = candidate(record, filenameNames());
    for (const auto& value : {uidValue, identifier}) {
        if (!value)
            continue;
        std::optional<qint64> found;
        // A value may be one object's uid and another's ark; the lower id wins, so a uid of object
        // 9 that is also the ark of object 4 gives 4.
        for (const auto* map : {&lookup.uids, &lookup.arks})
            if (const auto hit = map->find(*value); hit != map->end())
                found = found ? std::min(*found, hit->second) : hit->second;
        // The inventory number, if the record has one, is reported in place of the matching value.
        if (found)
            return Match{*found, inventory.value_or(*value)};
    }
    // An identifier column may also hold an inventory number, so it gets a second chance here,
    // after the record's own inventory number. From here on a value must belong to one object
    // alone.
    for (const auto& value : {inventory, identifier})
        if (value)
            if (const auto found = unique(lookup.inventoryNumbers, *value))
                return Match{*found, *value};
    if (filename)
        if (const auto found = unique(lookup.filenames, *filename))
            return Match{*found, *filename};
    return std::nullopt;
}

// Names a record in words a reader can find again, whether or not it matched an object. The value
// is returned as it stands, untrimmed, and the closing sentence stands in when no identifying
// field has a value.
QString ImportMatching::identity(const ImportedRecord& record) {
    for (const QString& name : identityNames()) {
        const QString wanted = norm(name);
        for (const ImportedRecord::Field& field : record.fields)
            if (!field.value.isEmpty() && norm(field.name) == wanted)
                return field.value;
    }
    return QStringLiteral("a record with no uid, inventory number or filename");
}

std::optional<QString> ImportMatching::FieldNames::key(const QString& column) const {
    // The exact table goes first because it still tells punctuation apart. A column "dc rights"
    // that is not found there becomes "dcrights" and can reach "dc:rights" through the loose
    // table.
    if (const auto found = exact.find(TextTrim::trimSpacesAndTabs(column).toLower()); found != exact.end())
        return found->second;
    if (const auto found = loose.find(norm(column)); found != loose.end())
        return found->second;
    return std::nullopt;
}

// Fills the exact table from keys and export names, and the loose one from labels and aliases.
// Within each, custom fields come before the built-in schema and the schema before themes, so a
// theme cannot take over a name those already use.
ImportMatching::FieldNames ImportMatching::fieldNames(const Catalog& catalog) {
    const std::vector<MetadataField> custom = customFields(catalog);
    const std::vector<RecordTheme> themes = installedThemes(catalog);
    FieldNames names;
    for (const MetadataField& field : custom)
        enter(names.exact, field.key.toLower(), field.key);
    for (const MetadataField& field : Metadata::schema())
        enter(names.exact, field.key.toLower(), field.key);
    for (const RecordTheme& theme : themes)
        for (const SchemaFile::Field& field : theme.file.fields) {
            // A theme field can be written under its storage key, its plain key or its csv export
            // name; each leads to the storage key, the one its values are kept under.
            const QString stored = RecordForm::storageKey(theme, field);
            enter(names.exact, stored.toLower(), stored);
            enter(names.exact, field.key.toLower(), stored);
            if (field.exports)
                if (const auto csv = field.exports->find(QStringLiteral("csv")); csv != field.exports->end())
                    enter(names.exact, csv->second.toLower(), stored);
        }
    for (const auto& [archiveKey, local] : ArchiveKeys::local())
        enter(names.exact, archiveKey.toLower(), local);
    for (const auto& [column, key] : Metadata::csvSource())
        enter(names.exact, column.toLower(), key);
    // These columns are their own keys and come last, giving way to a field that already uses the
    // name.
    for (const char* own : {"find_lat", "find_lon", "find_place"})
        enter(names.exact, QString::fromLatin1(own), QString::fromLatin1(own));
    for (const MetadataField& field : custom)
        enter(names.loose, norm(field.label), field.key);
    for (const MetadataField& field : Metadata::schema())
        enter(names.loose, norm(field.label), field.key);
    for (const RecordTheme& theme : themes)
        for (const SchemaFile::Field& field : theme.file.fields)
            enter(names.loose, norm(field.label), RecordForm::storageKey(theme, field));
    // Aliases come after the labels, so a custom field labelled "Period" keeps a column of that
    // name even though an alias exists for it.
    for (const auto& [alias, key] : aliases())
        enter(names.loose, alias, key);
    return names;
}

// `existing` maps keys to labels, and the comparison is on labels: a column "Find-spot" finds a
// field labelled "Find spot". If two labels reduce to the same text, the first key in map order is
// returned.
std::optional<QString> ImportMatching::existingCustomKey(const QString& column,
                                                         const std::map<QString, QString>& existing) {
    const QString wanted = norm(column);
    for (const auto& [key, label] : existing)
        if (norm(label) == wanted)
            return key;
    return std::nullopt;
}

// Looks for a field to reuse before adding one, so importing the same column again need not create
// a second field. Adding writes to the catalogue, with the column's own spelling as the label and
// text as the type. `existing` is left unchanged, so a new key is not in it afterwards.
QString ImportMatching::customKey(const Catalog& catalog, const QString& column,
                                  const std::map<QString, QString>& existing) {
    if (const auto key = existingCustomKey(column, existing))
        return *key;
    return addCustomField(catalog, column, FieldType::text, {});
}

} // namespace tessarin
