/*
 * Returns a single SQL script that creates the catalogue's tables, indexes, search view, full-text
 * table and triggers. Most data hangs from objects: tables with an object_id cascade when the
 * object's row is deleted, while links such as view_of, sheet_id and fragment_group are set to
 * NULL. These actions need foreign keys enforced on the connection, which SQLite normally leaves
 * off until asked. Setting deleted_at keeps the row and what belongs to it, but drops the object
 * from the search view. The triggers carry such changes into objects_fts, so writers need not
 * update it themselves.
 */
#include "TessarinCatalog/Schema/SchemaSql.h"

namespace tessarin::SchemaSql {

// The catalogue as first released. The full-text table keeps its own copy of the text (SQLite 3.40
// has no contentless delete), so rows can be deleted by rowid and checked with 'integrity-check'.
QString baseCatalog() {
    // fragment_groups may name objects before that table exists, as SQLite does not look up the
    // parent when creating a table. The rowid in objects_fts is the object's id. Update triggers
    // delete the old search row, then insert what objects_fts_source gives: nothing while
    // deleted_at is set, the full row again once it is cleared. A note "rim" and one metadata
    // value "clay" give the meta text "clay rim". The columns listed after UPDATE OF are those the
    // view reads from objects besides id; a column added to the view must be added there too, or
    // its edits leave the search text stale.
    return QStringLiteral(R"SQL(
CREATE TABLE sheets (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    serial TEXT UNIQUE,
    model TEXT NOT NULL,
    geometry_json TEXT,
    registered INTEGER NOT NULL DEFAULT 0,
    characterised INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE fragment_groups (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    display TEXT NOT NULL DEFAULT 'pieces' CHECK (display IN ('pieces', 'replace', 'extra')),
    primary_id INTEGER REFERENCES objects(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE objects (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    uid TEXT NOT NULL UNIQUE,
    sha256 TEXT NOT NULL,
    original_path TEXT NOT NULL,
    filename TEXT NOT NULL,
    width INTEGER,
    height INTEGER,
    captured_at TEXT,
    camera TEXT,
    exif_json TEXT,
    ark TEXT UNIQUE,
    is_metric INTEGER NOT NULL DEFAULT 0,
    auto_dims_json TEXT,
    rating INTEGER NOT NULL DEFAULT 0 CHECK (rating BETWEEN 0 AND 5),
    flag TEXT CHECK (flag IN ('pick', 'reject')),
    color_label TEXT,
    note TEXT,
    sheet_id INTEGER REFERENCES sheets(id) ON DELETE SET NULL,
    rectify_json TEXT,
    is_certified INTEGER NOT NULL DEFAULT 0,
    sheet_seq INTEGER,
    view_of INTEGER REFERENCES objects(id) ON DELETE SET NULL,
    view_angle TEXT,
    is_fragment INTEGER NOT NULL DEFAULT 0,
    fragment_group INTEGER REFERENCES fragment_groups(id) ON DELETE SET NULL,
    light_json TEXT,
    deleted_at TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX idx_objects_sha256 ON objects(sha256);
CREATE INDEX idx_objects_created ON objects(created_at);
CREATE INDEX idx_objects_deleted ON objects(deleted_at) WHERE deleted_at IS NOT NULL;
CREATE INDEX idx_objects_view_of ON objects(view_of) WHERE view_of IS NOT NULL;
CREATE INDEX idx_objects_fragment_group ON objects(fragment_group) WHERE fragment_group IS NOT NULL;
CREATE TABLE object_colors (
    object_id INTEGER NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
    role TEXT NOT NULL CHECK (role IN ('bulk', 'tinge')),
    ord INTEGER NOT NULL,
    r INTEGER NOT NULL CHECK (r BETWEEN 0 AND 255),
    g INTEGER NOT NULL CHECK (g BETWEEN 0 AND 255),
    b INTEGER NOT NULL CHECK (b BETWEEN 0 AND 255),
    share REAL NOT NULL CHECK (share BETWEEN 0 AND 1),
    PRIMARY KEY (object_id, role, ord)
);
CREATE INDEX idx_object_colors_r ON object_colors(r);
CREATE TABLE object_notes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    object_id INTEGER NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
    text TEXT NOT NULL,
    x REAL NOT NULL,
    y REAL NOT NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX idx_object_notes_object ON object_notes(object_id);
CREATE TABLE attachments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    object_id INTEGER NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
    kind TEXT NOT NULL DEFAULT 'document' CHECK (kind IN ('image', 'document')),
    filename TEXT NOT NULL,
    path TEXT NOT NULL,
    mime TEXT,
    bytes INTEGER,
    note TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX idx_attachments_object ON attachments(object_id);
CREATE TABLE embeddings (
    object_id INTEGER NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
    model TEXT NOT NULL,
    revision INTEGER NOT NULL,
    dims INTEGER NOT NULL,
    vector BLOB NOT NULL,
    source_path TEXT,
    source_mtime REAL,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    PRIMARY KEY (object_id, model)
);
CREATE INDEX idx_embeddings_model ON embeddings(model, revision);
CREATE TABLE storage_refs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    object_id INTEGER NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
    kind TEXT NOT NULL DEFAULT 'local',
    locator TEXT NOT NULL,
    is_available INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX idx_storage_object ON storage_refs(object_id);
CREATE TABLE derivatives (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    object_id INTEGER NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    path TEXT NOT NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX idx_deriv_object ON derivatives(object_id, kind);
CREATE TABLE metadata_presets (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    fields_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE folders (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    parent_id INTEGER REFERENCES folders(id) ON DELETE CASCADE,
    preset_id INTEGER REFERENCES metadata_presets(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    last_opened_at TEXT,
    rating INTEGER NOT NULL DEFAULT 0 CHECK (rating BETWEEN 0 AND 5),
    flag TEXT CHECK (flag IN ('pick', 'reject')),
    color_label TEXT,
    note TEXT,
    note_visible INTEGER NOT NULL DEFAULT 0,
    meta_json TEXT
);
CREATE INDEX idx_folders_parent ON folders(parent_id);
CREATE TABLE folder_members (
    folder_id INTEGER NOT NULL REFERENCES folders(id) ON DELETE CASCADE,
    object_id INTEGER NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
    PRIMARY KEY (folder_id, object_id)
);
CREATE INDEX idx_folder_members_object ON folder_members(object_id);
CREATE TABLE calibrations (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    object_id INTEGER NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
    px_per_mm REAL NOT NULL,
    ref_type TEXT NOT NULL DEFAULT 'scale-bar',
    ref_pixel_length REAL NOT NULL,
    ref_real_mm REAL NOT NULL,
    ref_coords_json TEXT,
    is_metric_valid INTEGER NOT NULL DEFAULT 1,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX idx_calib_object ON calibrations(object_id);
CREATE TABLE measurements (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    object_id INTEGER NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
    type TEXT NOT NULL,
    coords_json TEXT NOT NULL,
    value REAL NOT NULL,
    unit TEXT NOT NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX idx_meas_object ON measurements(object_id);
CREATE TABLE annotations (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    object_id INTEGER NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
    geometry_json TEXT NOT NULL,
    label TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX idx_annotations_object ON annotations(object_id);
CREATE TABLE metadata (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    object_id INTEGER NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
    field TEXT NOT NULL,
    value TEXT
);
CREATE UNIQUE INDEX idx_meta_object_field ON metadata(object_id, field);
CREATE TABLE vocab_terms (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vocab TEXT NOT NULL,
    term TEXT NOT NULL,
    UNIQUE (vocab, term)
);
CREATE TABLE export_log (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    object_id INTEGER NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
    target_id TEXT NOT NULL,
    external_key TEXT,
    last_pushed_at TEXT,
    checksum TEXT,
    status TEXT
);
CREATE INDEX idx_export_log_object ON export_log(object_id);
CREATE TABLE adjustments (
    object_id INTEGER PRIMARY KEY REFERENCES objects(id) ON DELETE CASCADE,
    recipe_json TEXT NOT NULL,
    provenance_json TEXT NOT NULL DEFAULT '[]',
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE boards (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    layout_json TEXT NOT NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now')),
    last_opened_at TEXT,
    preview_path TEXT,
    rating INTEGER NOT NULL DEFAULT 0 CHECK (rating BETWEEN 0 AND 5),
    flag TEXT CHECK (flag IN ('pick', 'reject')),
    color_label TEXT,
    note TEXT,
    note_visible INTEGER NOT NULL DEFAULT 0
);
CREATE VIEW objects_fts_source AS
SELECT o.id AS id,
       o.filename AS filename,
       COALESCE(o.camera, '') AS camera,
       trim(COALESCE((SELECT group_concat(m.value, ' ') FROM metadata m
                      WHERE m.object_id = o.id AND m.value IS NOT NULL AND m.value <> ''), '')
            || ' ' || COALESCE(o.note, '')) AS meta
FROM objects o
WHERE o.deleted_at IS NULL;
CREATE VIRTUAL TABLE objects_fts USING fts5(filename, camera, meta, tokenize = 'unicode61');
CREATE TRIGGER objects_fts_after_insert AFTER INSERT ON objects BEGIN
    INSERT INTO objects_fts (rowid, filename, camera, meta)
        SELECT id, filename, camera, meta FROM objects_fts_source WHERE id = NEW.id;
END;
CREATE TRIGGER objects_fts_after_update AFTER UPDATE OF filename, camera, note, deleted_at ON objects BEGIN
    DELETE FROM objects_fts WHERE rowid = OLD.id;
    INSERT INTO objects_fts (rowid, filename, camera, meta)
        SELECT id, filename, camera, meta FROM objects_fts_source WHERE id = NEW.id;
END;
CREATE TRIGGER objects_fts_after_delete AFTER DELETE ON objects BEGIN
    DELETE FROM objects_fts WHERE rowid = OLD.id;
END;
CREATE TRIGGER metadata_fts_after_insert AFTER INSERT ON metadata BEGIN
    DELETE FROM objects_fts WHERE rowid = NEW.object_id;
    INSERT INTO objects_fts (rowid, filename, camera, meta)
        SELECT id, filename, camera, meta FROM objects_fts_source WHERE id = NEW.object_id;
END;
CREATE TRIGGER metadata_fts_after_update AFTER UPDATE ON metadata BEGIN
    DELETE FROM objects_fts WHERE rowid IN (OLD.object_id, NEW.object_id);
    INSERT INTO objects_fts (rowid, filename, camera, meta)
        SELECT id, filename, camera, meta FROM objects_fts_source WHERE id IN (OLD.object_id, NEW.object_id);
END;
CREATE TRIGGER metadata_fts_after_delete AFTER DELETE ON metadata BEGIN
    DELETE FROM objects_fts WHERE rowid = OLD.object_id;
    INSERT INTO objects_fts (rowid, filename, camera, meta)
        SELECT id, filename, camera, meta FROM objects_fts_source WHERE id = OLD.object_id;
END;
)SQL");
}

} // namespace tessarin::SchemaSql
