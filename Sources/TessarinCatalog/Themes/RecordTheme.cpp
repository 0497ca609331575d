/*
 * Answers which record theme an object follows, out of the bundled themes and the rows of the
 * schemas table. The Connection overload of installedThemes() builds the list, bundled themes
 * first, and theme() searches it for the object's own id, then for the library's default, and ends
 * at archaeology. A row must carry a known source word and text the schema reader accepts to get
 * into the list. The key tables at the end are constants that tell the record's own keys apart and
 * relate the web archive's keys to local ones.
 */
#include "TessarinCatalog/Themes/RecordTheme.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Themes/InstalledThemes.h"
#include "TessarinCore/Metadata/BundledSchemas.h"
#include "TessarinCore/Metadata/MetadataSchemas.h"

#include <vector>

namespace tessarin {

namespace {

// Returns the first match, or null when there is no id or no theme has it. The pointer leads into
// the caller's vector, so it holds only while that vector lives unchanged. As installedThemes()
// puts the bundled themes first, a stored row with a bundled theme's id is passed over here.
const RecordTheme* withID(const std::vector<RecordTheme>& themes, const std::optional<QString>& id) {
    if (!id)
        return nullptr;
    for (const RecordTheme& theme : themes)
        if (theme.id() == *id)
            return &theme;
    return nullptr;
}

} // namespace

// A schema without an archive part, or with one that leaves the flag unset, counts as not
// pushable. The source plays no part in the answer.
bool RecordTheme::pushable() const {
    return file.archive && file.archive->pushable.value_or(false);
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
const RecordTheme& RecordTheme::archaeology() {
    static const RecordTheme theme{BundledSchemas::archaeology(), Source::bundled};
    return theme;
}

const RecordTheme& RecordTheme::dublinCore() {
    static const RecordTheme theme{BundledSchemas::dublinCore(), Source::bundled};
    return theme;
}

const std::vector<RecordTheme>& RecordTheme::bundled() {
    // The vector holds copies, so its elements have other addresses than the themes the two
    // functions return; compare by id or ==, not by pointer.
    static const std::vector<RecordTheme> themes{archaeology(), dublinCore()};
    return themes;
}

// installedThemes() expects these words in the source column, so changing one would drop the rows
// that carry the old word from the list.
QString toString(RecordTheme::Source source) {
    switch (source) {
    case RecordTheme::Source::bundled:
        return QStringLiteral("bundled");
    case RecordTheme::Source::file:
        return QStringLiteral("file");
    case RecordTheme::Source::archive:
        return QStringLiteral("archive");
    }
    // Reached only by a value that is none of the enumerators; the result is then a null string.
    return {};
}

std::optional<RecordTheme::Source> recordThemeSourceFromString(const QString& raw) {
    // Trying each source against toString() keeps the spelling in one place. The match is exact:
    // "file" gives a source, "File" gives none. A new enumerator must join this list too, or its
    // word would not be recognised.
    for (const auto source :
         {RecordTheme::Source::bundled, RecordTheme::Source::file, RecordTheme::Source::archive})
        if (toString(source) == raw)
            return source;
    return std::nullopt;
}

std::vector<RecordTheme> installedThemes(Connection& db) {
    // Positions in the SELECT below, in the same order; a column added or moved there must be
    // added or moved here.
    enum Column { json, source, organisation, archiveVersion, fetchedAt };
    std::vector<RecordTheme> themes = RecordTheme::bundled();
    const auto rows = db.fetchAll(
        QStringLiteral("SELECT json, source, organisation_id, archive_version, fetched_at FROM schemas "
                       "ORDER BY name COLLATE NOCASE"));
    for (const Row& row : rows) {
        const std::optional<QString> text = row[json].optText();
        const auto from = recordThemeSourceFromString(row[source].toText());
        // The dereferences below rely on this check. A row dropped here leaves no log entry,
        // unlike one whose schema fails to read.
        if (!text || !from)
            continue;
        // read() runs before push_back() adds anything, so a throw leaves the list as it was and
        // the loop goes on with the next row.
        try {
            themes.push_back({MetadataSchemas::read(text->toUtf8(), false), *from,
                              row[organisation].optText(), row[archiveVersion].optInt(),
                              row[fetchedAt].optText()});
        } catch (const std::exception& error) {
            // A stored schema this program no longer accepts is left out; its objects follow the default.
            logCaught(logCatalog, "Skipping a stored record theme that does not read", error);
        }
    }
    return themes;
}

std::vector<RecordTheme> installedThemes(const Catalog& catalog) {
    // The connection argument picks the other overload. Code already inside a read, such as
    // theme(), calls that overload directly with the connection it has.
    return catalog.writer().read([](Connection& db) { return installedThemes(db); });
}

// The list, the object's own id and the default id are all fetched inside one read. The result is
// a copy, since the list it is found in ends with the lambda.
RecordTheme theme(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) {
        const std::vector<RecordTheme> themes = installedThemes(db);
        const std::optional<QString> own =
            db.fetchValue(QStringLiteral("SELECT schema_id FROM objects WHERE id = ?"), {of}).optText();
        // An id that is set but not installed falls through just like a missing one: an object
        // naming "x" when no theme has that id gets the default theme.
        if (const RecordTheme* theme = withID(themes, own))
            return *theme;
        if (const RecordTheme* theme = withID(themes, defaultThemeID(db)))
            return *theme;
        return RecordTheme::archaeology();
    });
}

// valuesOutsideTheme() skips these keys, so a value under find_place, for example, is not reported
// as lying outside the theme.
const std::set<QString>& recordsOwnKeys() {
    static const std::set<QString> keys = {"inventory_no", "loan_reminder", "find_lat", "find_lon",
                                           "find_place",   "find_public",   "dc:rights"};
    return keys;
}

// Reads from archive key to local key: site_name becomes site. The entries for inventory number,
// licence, latitude and longitude lead to keys that recordsOwnKeys() holds. internal_notes maps to
// itself.
const std::map<QString, QString>& ArchiveKeys::local() {
    static const std::map<QString, QString> keys = {
        {"site_name", "site"},
        {"date_start_year", "period_from"},
        {"date_end_year", "period_to"},
        {"survey_report_url", "report_url"},
        {"arkeologikanalen_place_id", "kanalen_place_id"},
        {"lighting_angle_deg", "light_angle"},
        {"internal_shelf", "shelf"},
        {"internal_location", "collection_location"},
        {"internal_accession_number", "accession_no"},
        {"internal_condition_notes", "condition_notes"},
        {"internal_notes", "internal_notes"},
        {"latitude", "find_lat"},
        {"longitude", "find_lon"},
        {"license", "dc:rights"},
        {"photographer", "dc:creator"},
        {"capture_date", "dc:date"},
        {"object_thickness_mm", "thickness_mm"},
        {"inventory_number", "inventory_no"},
    };
    return keys;
}

// Spelled the archive's way, so a key must be looked up before it is translated: site_name is in
// the set, site is not. Each archive key that local() translates is also listed here.
const std::set<QString>& ArchiveKeys::columns() {
    static const std::set<QString> keys = {"inventory_number",
                                           "title",
                                           "period",
                                           "material",
                                           "object_type",
                                           "object_subtype",
                                           "technique",
                                           "condition",
                                           "acquisition_method",
                                           "site_name",
                                           "license",
                                           "photographer",
                                           "capture_date",
                                           "camera",
                                           "lens",
                                           "light_source",
                                           "light_modifier",
                                           "museum_name",
                                           "collection_name",
                                           "museum_url",
                                           "info_url",
                                           "description",
                                           "find_id",
                                           "decoration",
                                           "style",
                                           "colour",
                                           "external_id",
                                           "embargo_until",
                                           "background",
                                           "survey_report_url",
                                           "arkeologikanalen_place_id",
                                           "loan_to",
                                           "loan_start",
                                           "loan_end",
                                           "parish",
                                           "denomination",
                                           "investigation_case",
                                           "acquisition_date",
                                           "latitude",
                                           "longitude",
                                           "object_width_mm",
                                           "object_height_mm",
                                           "object_thickness_mm",
                                           "weight_g",
                                           "lighting_angle_deg",
                                           "object_size_uncertainty",
                                           "date_start_year",
                                           "date_end_year",
                                           "fragment_status",
                                           "loan_status",
                                           "hide_location",
                                           "internal_shelf",
                                           "internal_location",
                                           "internal_accession_number",
                                           "internal_condition_notes",
                                           "internal_notes"};
    return keys;
}

} // namespace tessarin
