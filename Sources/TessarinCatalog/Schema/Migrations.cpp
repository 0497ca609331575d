/*
 * Brings a catalogue's tables up to the layout this program expects. The list built by makeAll()
 * pairs version numbers with SQL from SchemaSql, a step of code, or both. migrate() compares that
 * list with the versions recorded in schema_migrations and hands the unrecorded ones to apply(),
 * while pending() makes the same comparison without writing. Because the record row is committed
 * together with the change it stands for, an interrupted run resumes at the first unrecorded
 * version. The trigger SQL that stamps objects.modified_at and two tables of view letters also
 * live here.
 */
#include "TessarinCatalog/Schema/Migrations.h"

#include "TessarinCatalog/Database/Connection.h"
#include "TessarinCatalog/Schema/AngleMigrations.h"
#include "TessarinCatalog/Schema/CatalogError.h"
#include "TessarinCatalog/Schema/ReadIndexes.h"
#include "TessarinCatalog/Schema/SchemaSql.h"

#include <algorithm>
#include <set>

namespace tessarin::Migrations {

namespace {

std::vector<Migration> makeAll() {
    using namespace SchemaSql;
    // Keep versions ascending with the newest last: newestVersion() reads the last entry, and
    // migrate() applies in this order, so a script may rely on columns made by earlier ones. The
    // step from 10 to 12 does no harm, since versions are looked up by membership and not by
    // counting. In version 10 the triggers follow objectModifiedAt() because their bodies write
    // the column it adds.
    return {
        {1, "catalog", baseCatalog(), {}},
        {2, "note-colour", noteColor(), {}},
        {3, "note-public", notePublic(), {}},
        {4, "capture-transport", captureTransport(), {}},
        {5, "reference-cards", referenceCards(), {}},
        {6, "reference-card-exposure", referenceCardExposure(), {}},
        {7, "reference-card-target", referenceCardTarget(), {}},
        {8, "custom-fields", customFields(), {}},
        {9, "loan-status-and-archive-vocabulary", loanStatusAndArchiveVocabulary(), {}},
        {10, "object-modified-at", objectModifiedAt() + modifiedTriggers(), {}},
        {12, "metadata-schemas", metadataSchemas(), {}},
        {13, "attachment-category-title-link", attachmentCategoryTitleLink(), {}},
        {14, "private-note-shared", privateNoteShared(), {}},
        {15, "archive-sync", archiveSync(), {}},
        {16, "reference-card-profile", referenceCardProfile(), {}},
        {17, "angle-letters-in-names", {}, AngleMigrations::angleLettersInNames},
        {18, "collection-management", collectionManagement(), {}},
        {19, "physical-archive", physicalArchive(), {}},
        {20, "angles-as-a-person", anglesAsAPerson(), AngleMigrations::aboveLettersInNames},
        {21, "from-the-archive", fromTheArchive(), {}},
        {22, "lookup-indexes", lookupIndexes(), {}},
        {23, "views-as-on-the-board", {}, AngleMigrations::viewsAsOnTheBoard},
        {24, "reference-card-source-find", referenceCardSourceFind(), {}},
        {25, "card-thumbnail-and-scale", cardThumbnailAndScale(), {}},
        {26, "card-preview", cardPreview(), {}},
        {27, "read-indexes", {}, ReadIndexes::create},
    };
}

void apply(Connection& db, const Migration& migration) {
    // IMMEDIATE takes SQLite's write lock at the start, so a competing writer is met here and not
    // halfway through the script.
    db.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // Migrations made of code alone, such as 17, have no SQL to run.
        if (!migration.sql.trimmed().isEmpty())
            db.executeScript(migration.sql);
        // An entry written with {} holds an empty std::function, and calling that would throw. The
        // code runs after the SQL and sees its result.
        if (migration.then)
            migration.then(db);
        // Recorded inside the same transaction, so a version is never marked as applied without
        // its change, nor the change kept without its mark.
        db.execute(QStringLiteral("INSERT INTO schema_migrations (version, name) VALUES (?, ?)"),
                   {migration.version, migration.name});
        db.executeScript(QStringLiteral("COMMIT"));
    } catch (...) {
        // SQLite ends the transaction by itself on some errors, such as a full disk. A ROLLBACK
        // would then fail, and its error would hide the one rethrown below.
        if (db.inTransaction())
            db.executeScript(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace

const std::vector<Migration>& all() {
    // Built on the first call and shared afterwards, so the returned reference stays valid for
    // callers.
    static const std::vector<Migration> migrations = makeAll();
    return migrations;
}

int newestVersion() {
    return all().back().version;
}

// Looks for the table in sqlite_master first, because selecting from a missing table would be an
// error. A recorded version above the newest does not count as pending; migrate() is where that is
// checked.
bool pending(Connection& db) {
    const bool hasTable = db.fetchValue(QStringLiteral("SELECT count(*) FROM sqlite_master "
                                                       "WHERE type = 'table' AND name = 'schema_migrations'"))
                              .toInt() > 0;
    if (!hasTable)
        return true;
    std::set<qint64> recorded;
    for (const SqlValue& version : db.fetchColumn(QStringLiteral("SELECT version FROM schema_migrations")))
        recorded.insert(version.toInt());
    return std::any_of(all().begin(), all().end(),
                       [&](const Migration& migration) { return !recorded.count(migration.version); });
}

void migrate(Connection& db) {
    db.executeScript(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations ("
                                    "version INTEGER PRIMARY KEY, "
                                    "name TEXT NOT NULL, "
                                    "applied_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    std::set<qint64> recorded;
    for (const SqlValue& version : db.fetchColumn(QStringLiteral("SELECT version FROM schema_migrations")))
        recorded.insert(version.toInt());

    // The set is sorted, so its last element is the highest recorded version; 0 stands for a
    // catalogue with none. With 1 to 24 recorded and 27 the newest, 25, 26 and 27 are applied.
    // With 28 recorded, newerThanApp(28, 27) is thrown.
    const qint64 current = recorded.empty() ? 0 : *recorded.rbegin();
    const int newest = newestVersion();
    if (current > newest)
        throw CatalogError::newerThanApp(int(current), newest);

    for (const Migration& migration : all()) {
        if (!recorded.count(migration.version))
            apply(db, migration);
    }
}

// The columns after UPDATE OF decide what counts as a modification of the object. modified_at is
// not among them, so the trigger's own update does not set it off again, and derived columns such
// as card_thumb_path leave the stamp alone.
QString modifiedTriggers() {
    QString sql = QStringLiteral(
        "CREATE TRIGGER objects_modified AFTER UPDATE OF uid, sha256, original_path, filename, width, "
        "height, "
        "captured_at, camera, exif_json, ark, is_metric, auto_dims_json, rating, flag, color_label, note, "
        "sheet_id, rectify_json, is_certified, sheet_seq, view_of, view_angle, is_fragment, fragment_group, "
        "light_json, capture_transport, reference_card_id ON objects BEGIN\n"
        "UPDATE objects SET modified_at = datetime('now') WHERE id = NEW.id;\n"
        "END;");
    QStringList groups;
    for (const char* table :
         {"metadata", "adjustments", "calibrations", "measurements", "annotations", "object_notes"}) {
        QStringList triggers;
        for (const char* event : {"DELETE", "INSERT", "UPDATE"}) {
            // A DELETE trigger has no NEW row in SQLite, so the object is found through OLD.
            const QString row = QLatin1String(event) == QLatin1String("DELETE") ? "OLD" : "NEW";
            triggers << QStringLiteral(
                            "CREATE TRIGGER %1_modified_%2 AFTER %3 ON %1 BEGIN\n"
                            "UPDATE objects SET modified_at = datetime('now') WHERE id = %4.object_id;\n"
                            "END;")
                            .arg(QLatin1String(table), QString::fromLatin1(event).toLower(),
                                 QLatin1String(event), row);
        }
        groups << triggers.join('\n');
    }
    return sql + groups.join('\n');
}

const std::map<QString, QString>& lettersOf21September() {
    static const std::map<QString, QString> table = {
        {"top", "U"},
        {"bottom", "D"},
        {"front", "F"},
        {"back", "B"},
        {"left", "L"},
        {"right", "R"},
        {"diagonal-front-left", "DFL"},
        {"diagonal-front-right", "DFR"},
        {"diagonal-back-left", "DBL"},
        {"diagonal-back-right", "DBR"},
    };
    return table;
}

const std::map<QString, QStringList>& lettersBefore2October() {
    // A view can have several letters here. U appears under both top and under, so the letter
    // alone does not tell which view is meant.
    static const std::map<QString, QStringList> table = {
        {"above", {"A"}},
        {"top", {"U"}},
        {"under", {"U", "D"}},
        {"bottom", {"D"}},
        {"front", {"F"}},
        {"back", {"B"}},
        {"left", {"L"}},
        {"right", {"R"}},
        {"diagonal-front-left", {"DFL"}},
        {"diagonal-front-right", {"DFR"}},
        {"diagonal-back-left", {"DBL"}},
        {"diagonal-back-right", {"DBR"}},
    };
    return table;
}

} // namespace tessarin::Migrations
