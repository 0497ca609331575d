#include "TessarinCatalog/Themes/RecordTheme.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCore/Metadata/BundledSchemas.h"

#include <vector>

namespace tessarin {

namespace {

// The bundled themes and those installed from files or the archive; a stored file that no longer
// reads is skipped rather than failing every export.
std::vector<RecordTheme> installedThemes(Connection& db) {
    std::vector<RecordTheme> themes;
    for (const SchemaFile& file : BundledSchemas::installed())
        themes.push_back({file, RecordTheme::Source::bundled});
    for (const Row& row : db.fetchAll(QStringLiteral("SELECT json, source FROM schemas ORDER BY id"))) {
        try {
            const auto source = row[1].toText() == QLatin1String("archive") ? RecordTheme::Source::archive
                                                                            : RecordTheme::Source::file;
            themes.push_back({SchemaFile::decode(row[0].toText().toUtf8()), source});
        } catch (const std::exception& error) {
            logCaught(logCatalog, "Skipping a stored record theme that does not read", error);
        }
    }
    return themes;
}

} // namespace

std::vector<RecordTheme> installedThemes(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) { return installedThemes(db); });
}

RecordTheme RecordTheme::archaeology() {
    return {BundledSchemas::archaeology(), Source::bundled};
}

RecordTheme theme(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) {
        const std::vector<RecordTheme> themes = installedThemes(db);
        const auto installed = [&](const std::optional<QString>& id) -> const RecordTheme* {
            for (const RecordTheme& theme : themes)
                if (id && theme.file.id == *id)
                    return &theme;
            return nullptr;
        };
        const std::optional<QString> own =
            db.fetchValue(QStringLiteral("SELECT schema_id FROM objects WHERE id = ?"), {of}).optText();
        if (const RecordTheme* theme = installed(own))
            return *theme;
        const std::optional<QString> fallback =
            db.fetchValue(
                  QStringLiteral("SELECT value FROM library_settings WHERE key = 'default_schema_id'"))
                .optText()
                .value_or(BundledSchemas::archaeologyID());
        if (const RecordTheme* theme = installed(fallback))
            return *theme;
        return RecordTheme::archaeology();
    });
}

const std::set<QString>& recordsOwnKeys() {
    static const std::set<QString> keys = {"inventory_no", "loan_reminder", "find_lat", "find_lon",
                                           "find_place",   "find_public",   "dc:rights"};
    return keys;
}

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

} // namespace tessarin
