#include "TessarinCatalog/Schema/SchemaSql.h"

#include <QStringList>

namespace tessarin::SchemaSql {

QString noteColor() {
    return QStringLiteral("ALTER TABLE object_notes ADD COLUMN color TEXT;");
}

QString notePublic() {
    return QStringLiteral("ALTER TABLE object_notes ADD COLUMN is_public INTEGER NOT NULL DEFAULT 0;");
}

QString captureTransport() {
    return QStringLiteral("ALTER TABLE objects ADD COLUMN capture_transport TEXT;");
}

QString referenceCards() {
    return QStringLiteral(R"SQL(
CREATE TABLE reference_cards (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    session_date TEXT,
    description TEXT,
    source_object_id INTEGER REFERENCES objects(id) ON DELETE SET NULL,
    found TEXT NOT NULL CHECK (found IN ('vision', 'pointed')),
    corners_json TEXT,
    squares_json TEXT NOT NULL,
    gain REAL NOT NULL,
    lift REAL NOT NULL,
    balance_r REAL NOT NULL,
    balance_g REAL NOT NULL,
    balance_b REAL NOT NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
ALTER TABLE objects ADD COLUMN reference_card_id INTEGER REFERENCES reference_cards(id) ON DELETE SET NULL;
CREATE INDEX idx_objects_reference_card ON objects(reference_card_id);
)SQL");
}

QString referenceCardExposure() {
    return QStringLiteral("ALTER TABLE reference_cards ADD COLUMN exposure_ev REAL;");
}

QString referenceCardTarget() {
    return QStringLiteral("ALTER TABLE reference_cards ADD COLUMN target TEXT NOT NULL DEFAULT 'classic';");
}

QString customFields() {
    return QStringLiteral(R"SQL(
CREATE TABLE custom_fields (
    key TEXT PRIMARY KEY,
    label TEXT NOT NULL,
    type TEXT NOT NULL,
    options_json TEXT,
    ord INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
)SQL");
}

// The single 'holding' field became a loan status and an internal note; 'loan_return' became
// 'loan_end'. Values an object already has are kept (INSERT OR IGNORE, UPDATE OR IGNORE).
QString loanStatusAndArchiveVocabulary() {
    return QStringLiteral(R"SQL(
INSERT OR IGNORE INTO metadata (object_id, field, value)
    SELECT object_id, 'loan_status', CASE WHEN value = 'On loan' THEN 'On loan' ELSE 'In storage' END
    FROM metadata WHERE field = 'holding' AND value IN ('On loan', 'In collection', 'Physical archive');
INSERT OR IGNORE INTO metadata (object_id, field, value)
    SELECT object_id, 'internal_notes', 'Holding: Not in collection'
    FROM metadata WHERE field = 'holding' AND value = 'Not in collection';
INSERT OR IGNORE INTO metadata (object_id, field, value)
    SELECT object_id, 'loan_status', 'In storage'
    FROM metadata WHERE field = 'collection_location' AND value IS NOT NULL AND value <> '';
DELETE FROM metadata WHERE field = 'holding';
UPDATE OR IGNORE metadata SET field = 'loan_end' WHERE field = 'loan_return';
DELETE FROM metadata WHERE field = 'loan_return';
CREATE TABLE archive_vocabulary (
    vocab TEXT NOT NULL,
    code TEXT NOT NULL,
    label TEXT NOT NULL,
    labels_json TEXT NOT NULL DEFAULT '{}',
    start_year INTEGER,
    end_year INTEGER,
    ord INTEGER NOT NULL DEFAULT 0,
    fetched_at TEXT NOT NULL DEFAULT (datetime('now')),
    PRIMARY KEY (vocab, code)
);
)SQL");
}

// The latest change already recorded on each object is its first modification stamp; a missing
// dependent row counts as '' so that it never wins over created_at.
QString objectModifiedAt() {
    return QStringLiteral(R"SQL(
ALTER TABLE objects ADD COLUMN modified_at TEXT;
UPDATE objects SET modified_at = max(
    created_at,
    COALESCE((SELECT updated_at FROM adjustments WHERE object_id = objects.id), ''),
    COALESCE((SELECT max(updated_at) FROM object_notes WHERE object_id = objects.id), ''),
    COALESCE((SELECT max(created_at) FROM calibrations WHERE object_id = objects.id), ''),
    COALESCE((SELECT max(created_at) FROM measurements WHERE object_id = objects.id), ''),
    COALESCE((SELECT max(created_at) FROM annotations WHERE object_id = objects.id), ''));
)SQL");
}

QString metadataSchemas() {
    return QStringLiteral(R"SQL(
CREATE TABLE schemas (
    id TEXT PRIMARY KEY,
    version TEXT NOT NULL,
    name TEXT NOT NULL,
    source TEXT NOT NULL CHECK (source IN ('file', 'archive')),
    json TEXT NOT NULL,
    installed_at TEXT NOT NULL DEFAULT (datetime('now')),
    organisation_id TEXT,
    archive_version INTEGER,
    fetched_at TEXT
);
CREATE TABLE library_settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
ALTER TABLE objects ADD COLUMN schema_id TEXT;
ALTER TABLE metadata_presets ADD COLUMN schema_id TEXT;
)SQL");
}

QString attachmentCategoryTitleLink() {
    return QStringLiteral(R"SQL(
ALTER TABLE attachments ADD COLUMN category TEXT;
ALTER TABLE attachments ADD COLUMN title TEXT;
ALTER TABLE attachments ADD COLUMN platform TEXT;
ALTER TABLE attachments ADD COLUMN external_url TEXT;
)SQL");
}

QString privateNoteShared() {
    return QStringLiteral("ALTER TABLE objects ADD COLUMN note_shared INTEGER NOT NULL DEFAULT 0;");
}

QString archiveSync() {
    return QStringLiteral(R"SQL(
CREATE TABLE archive_sync (
    object_id INTEGER PRIMARY KEY REFERENCES objects(id) ON DELETE CASCADE,
    metadata_hash TEXT,
    notes_hash TEXT,
    image_hash TEXT,
    sent_keys TEXT,
    pins_public INTEGER NOT NULL DEFAULT 0,
    synced_at TEXT
);
CREATE TABLE archive_attachments (
    attachment_id INTEGER PRIMARY KEY,
    object_id INTEGER NOT NULL,
    remote_id TEXT NOT NULL,
    hash TEXT
);
CREATE INDEX idx_archive_attachments_object ON archive_attachments(object_id);
)SQL");
}

QString referenceCardProfile() {
    return QStringLiteral(R"SQL(
ALTER TABLE reference_cards ADD COLUMN profile_json TEXT;
ALTER TABLE reference_cards ADD COLUMN use_profile INTEGER NOT NULL DEFAULT 0;
)SQL");
}

QString collectionManagement() {
    return QStringLiteral(R"SQL(
CREATE TABLE procedure_entries (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    procedure TEXT NOT NULL,
    happened_on TEXT NOT NULL,
    fields_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    modified_at TEXT
);
CREATE TABLE procedure_entry_objects (
    entry_id INTEGER NOT NULL REFERENCES procedure_entries(id) ON DELETE CASCADE,
    object_id INTEGER NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
    PRIMARY KEY (entry_id, object_id)
);
CREATE INDEX idx_procedure_entry_objects_object ON procedure_entry_objects(object_id);
CREATE INDEX idx_procedure_entries_procedure ON procedure_entries(procedure, happened_on);
ALTER TABLE objects ADD COLUMN embargo_until TEXT;
)SQL");
}

QString physicalArchive() {
    return QStringLiteral(R"SQL(
CREATE TABLE places (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    uid TEXT NOT NULL UNIQUE,
    number INTEGER NOT NULL UNIQUE,
    parent_id INTEGER REFERENCES places(id) ON DELETE RESTRICT,
    name TEXT NOT NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX idx_places_parent ON places(parent_id);
)SQL");
}

QString anglesAsAPerson() {
    return QStringLiteral(R"SQL(
UPDATE objects SET view_angle = 'above' WHERE view_angle = 'top';
UPDATE objects SET view_angle = 'under' WHERE view_angle = 'bottom';
)SQL");
}

QString fromTheArchive() {
    return QStringLiteral(R"SQL(
CREATE TABLE archive_origin (
    object_id INTEGER PRIMARY KEY REFERENCES objects(id) ON DELETE CASCADE,
    archive_id TEXT NOT NULL,
    fetched_at TEXT NOT NULL,
    archive_changed TEXT,
    web_url TEXT,
    mm_per_px REAL
);
CREATE UNIQUE INDEX idx_archive_origin_archive ON archive_origin(archive_id);
)SQL");
}

QString lookupIndexes() {
    return QStringLiteral(R"SQL(
CREATE INDEX idx_meta_field_value ON metadata(field, value);
CREATE INDEX idx_objects_original_path ON objects(original_path);
)SQL");
}

// Whether a card's source photograph stays among the finds: a chart photographed beside an object.
// The cards kept before it were read from photographs that moved to Reference cards.
QString referenceCardSourceFind() {
    return QStringLiteral(R"SQL(
ALTER TABLE reference_cards ADD COLUMN source_is_find INTEGER NOT NULL DEFAULT 0;
)SQL");
}

namespace {

// What a card shows from the derivatives and calibrations, kept on the object's row so that the grid
// reads it from the same index as the rest of the card instead of walking two more tables. The
// newest display thumbnail, else the newest thumbnail; the px/mm of the latest calibration when it is
// metric-valid and above 0.
const char* const cardThumbSql = R"SQL(
UPDATE objects SET card_thumb_path = COALESCE(
    (SELECT path FROM derivatives d WHERE d.object_id = objects.id AND d.kind = 'display-thumb'
     ORDER BY d.id DESC LIMIT 1),
    (SELECT path FROM derivatives d WHERE d.object_id = objects.id AND d.kind = 'thumb'
     ORDER BY d.id DESC LIMIT 1)))SQL";

const char* const cardScaleSql = R"SQL(
UPDATE objects SET card_px_per_mm =
    (SELECT CASE WHEN c.is_metric_valid AND c.px_per_mm > 0 THEN c.px_per_mm END FROM calibrations c
     WHERE c.object_id = objects.id ORDER BY c.created_at DESC, c.id DESC LIMIT 1))SQL";

// The first preview (by id) the at-scale view draws, kept on the row beside the thumbnail so that the
// at-scale grid reads it in the same pass as the cards.
const char* const cardPreviewSql = R"SQL(
UPDATE objects SET card_preview_path =
    (SELECT path FROM derivatives d WHERE d.object_id = objects.id AND d.kind = 'preview'
     ORDER BY d.id LIMIT 1))SQL";

// The triggers `<table>_<name>_<event>` that keep a column true on every insert, update and delete of
// its table, in the writer's own transaction, whichever code writes. `when` limits the rows of the
// table that bear on the column.
QString keptTrue(const char* table, const char* name, const char* update, const QString& when) {
    QString sql;
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
        const QString eventName = QString::fromLatin1(event).toLower();
        QStringList rows;
        if (QLatin1String(event) != QLatin1String("DELETE"))
            rows << QStringLiteral("NEW");
        if (QLatin1String(event) != QLatin1String("INSERT"))
            rows << QStringLiteral("OLD");
        QStringList conditions, ids;
        for (const QString& row : rows) {
            if (!when.isEmpty())
                conditions << QString(when).arg(row);
            ids << row + QStringLiteral(".object_id");
        }
        sql += QStringLiteral("CREATE TRIGGER %1_%2_%3 AFTER %4 ON %1%5 BEGIN%6 WHERE id IN (%7);\nEND;\n")
                   .arg(QLatin1String(table), QLatin1String(name), eventName, QLatin1String(event),
                        conditions.isEmpty() ? QString() : " WHEN " + conditions.join(" OR "),
                        QLatin1String(update), ids.join(", "));
    }
    return sql;
}

} // namespace

QString cardThumbnailAndScale() {
    return QStringLiteral("ALTER TABLE objects ADD COLUMN card_thumb_path TEXT;\n"
                          "ALTER TABLE objects ADD COLUMN card_px_per_mm REAL;\n") +
           QLatin1String(cardThumbSql) + ";\n" + QLatin1String(cardScaleSql) + ";\n" +
           keptTrue("derivatives", "card", cardThumbSql,
                    QStringLiteral("%1.kind IN ('thumb', 'display-thumb')")) +
           keptTrue("calibrations", "card", cardScaleSql, QString());
}

QString cardPreview() {
    return QStringLiteral("ALTER TABLE objects ADD COLUMN card_preview_path TEXT;\n") +
           QLatin1String(cardPreviewSql) + ";\n" +
           keptTrue("derivatives", "card_preview", cardPreviewSql, QStringLiteral("%1.kind = 'preview'"));
}

} // namespace tessarin::SchemaSql
