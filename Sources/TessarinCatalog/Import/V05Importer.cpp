/*
 * Carries an older catalogue into an empty new one, leaving out objects in the trash and whatever
 * hangs on them. run() copies the old database into a private folder, checks its version, and
 * calls importRows() inside one write on the new catalogue. Plain tables pass through Copier with
 * their ids unchanged; tables that name files go through V05FileBringer, so the stored path is the
 * one the copy received. Brought files wait in staging until the write has returned, and Run then
 * settles them or, on an exception, discards them. What could not be carried is told in
 * Report::leftBehind as sentences.
 */
#include "TessarinCatalog/Import/V05Importer.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Import/ObjectColors.h"
#include "TessarinCatalog/Import/V05FileBringer.h"
#include "TessarinCatalog/Import/V05Layouts.h"
#include "TessarinCatalog/Library/ImportStaging.h"
#include "TessarinCatalog/Library/LibraryLocation.h"
#include "TessarinCore/Angles/ViewSides.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarin::V05Importer {
namespace {

// Both texts are pasted into queries on the older catalogue, where the trash is still recorded.
// The second is built from the first and must stay below it, since constants in one file are
// initialised in order.
const QString liveIds = QStringLiteral("(SELECT id FROM objects WHERE deleted_at IS NULL)");
const QString objectFilter = "object_id IN " + liveIds;

// Copies rows of one table from the older catalogue to the new one, values exactly as stored.
struct Copier {
    Connection& source;
    Connection& target;

    // Reads the named columns and inserts them in the same order, returning the number of rows
    // read. A column found in `expressions` is read through that SQL instead, under its own name,
    // so the insert needs no special case. Table names, column names and filters become part of
    // the SQL text and must be constants of the code, not data. The whole result is held in memory
    // before the first insert.
    qint64 copy(const QString& table, const QStringList& columns,
                const std::map<QString, QString>& expressions = {}, const QString& filter = {}) {
        QStringList read;
        for (const QString& column : columns) {
            const auto expression = expressions.find(column);
            read.append(expression == expressions.end() ? column : expression->second + " AS " + column);
        }
        QString select = "SELECT " + read.join(", ") + " FROM " + table;
        if (!filter.isEmpty())
            select += " WHERE " + filter;
        const std::vector<Row> rows = source.fetchAll(select);
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks.append("?");
        Statement insert = target.prepare("INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" +
                                          marks.join(", ") + ")");
        for (const Row& row : rows)
            insert.execute(row.values());
        return qint64(rows.size());
    }
};

qint64 count(Connection& db, const QString& sql) {
    return db.fetchValue(sql).toInt();
}

// Quotes a name for the report's sentences; it does no escaping and is not meant for SQL.
QString quoted(const QString& name) {
    return "\"" + name + "\"";
}

// The statements that turned the single 'holding' field into a loan status and an internal note,
// and 'loan_return' into 'loan_end'; the older catalogue predates them.
void translateHoldings(Connection& db) {
    // Order matters in this function. The old fields are read first and deleted last, and the
    // status taken from 'holding' is inserted before the one taken from 'collection_location'. OR
    // IGNORE skips a row that would break a uniqueness rule, so a value already present stands.
    // Example: 'On loan' stays 'On loan', while 'In collection' and 'Physical archive' become 'In
    // storage'.
    db.execute(
        "INSERT OR IGNORE INTO metadata (object_id, field, value)\n"
        " SELECT object_id, 'loan_status', CASE WHEN value = 'On loan' THEN 'On loan' ELSE 'In storage' END\n"
        " FROM metadata WHERE field = 'holding' AND value IN ('On loan', 'In collection', 'Physical "
        "archive')");
    db.execute("INSERT OR IGNORE INTO metadata (object_id, field, value)\n"
               " SELECT object_id, 'internal_notes', 'Holding: Not in collection'\n"
               " FROM metadata WHERE field = 'holding' AND value = 'Not in collection'");
    // An object with a non-empty location counts as in storage, unless the insert is ignored
    // because of a status it has already.
    db.execute("INSERT OR IGNORE INTO metadata (object_id, field, value)\n"
               " SELECT object_id, 'loan_status', 'In storage'\n"
               " FROM metadata WHERE field = 'collection_location' AND value IS NOT NULL AND value <> ''");
    db.execute("DELETE FROM metadata WHERE field = 'holding'");
    // Rows whose new name would break a uniqueness rule keep the old name here, and the delete
    // below then removes them, so the existing 'loan_end' wins.
    db.execute("UPDATE OR IGNORE metadata SET field = 'loan_end' WHERE field = 'loan_return'");
    db.execute("DELETE FROM metadata WHERE field = 'loan_return'");
}

// Rewrites the stored view angles in the new catalogue to the codes ViewSides uses. It needs the
// object rows in place, and it writes only where the code differs from the stored text.
void translateSides(Connection& db) {
    for (const Row& row : db.fetchAll("SELECT id, view_angle FROM objects WHERE view_angle IS NOT NULL")) {
        const QString stored = row[1].toText();
        const QString code = ViewSides::fromLegacy(stored);
        if (code != stored)
            db.execute("UPDATE objects SET view_angle = ? WHERE id = ?", {code, row[0]});
    }
}

// A stored path; a NULL reads as no path, which no file answers to.
V05FileBringer::Brought bringPath(V05FileBringer& files, const SqlValue& path, const QString& folder) {
    if (path.isNull())
        return {V05FileBringer::Outcome::missing, {}};
    return files.bring(path.toText(), folder);
}

// Why a file was not brought, as the report's sentences end.
QString notBrought(V05FileBringer::Outcome outcome) {
    switch (outcome) {
    case V05FileBringer::Outcome::outside:
        return QStringLiteral("its file lies outside the older catalogue's folder, so it was not brought");
    case V05FileBringer::Outcome::badPath:
        return QStringLiteral("its path holds a character no file name can have");
    // Callers ask only after ruling out `brought`, so this branch stands for `missing`.
    default:
        return QStringLiteral("its file is missing");
    }
}

// Brings each file first and inserts its row only if that worked, so no row is written for a file
// that was refused. A refused file costs its own row and a sentence in the report, not the import;
// a failed copy throws and ends it. Ordering by id makes name clashes settle the same way on each
// run: of two different files called "p.jpg", the lower id gets the first free name.
void importDerivatives(Connection& source, Connection& target, V05FileBringer& files, Report& report) {
    qint64 inserted = 0;
    Statement insert = target.prepare(
        "INSERT INTO derivatives (id, object_id, kind, path, created_at) VALUES (?, ?, ?, ?, ?)");
    for (const Row& row :
         source.fetchAll("SELECT id, object_id, kind, path, created_at FROM derivatives WHERE object_id IN " +
                         liveIds + " ORDER BY id")) {
        const auto file = bringPath(files, row[3], LibraryLocation::Folder::derivatives);
        if (file.outcome != V05FileBringer::Outcome::brought) {
            // The texts are filled in by one arg() call, so a "%1" inside a stored value is not
            // taken for a placeholder.
            report.leftBehind.append(
                QString("the %1 derivative of object %2: %3")
                    .arg(row[2].toText(), QString::number(row[1].toInt()), notBrought(file.outcome)));
            continue;
        }
        insert.execute({row[0], row[1], row[2], file.path, row[4]});
        ++inserted;
    }
    report.imported["derivatives"] = inserted;
}

// Works like importDerivatives(). The size, type and file name shown to the user are taken from
// the old row, not measured from the copy, so `filename` keeps its old value even when the copy is
// stored as "p 2.jpg".
void importAttachments(Connection& source, Connection& target, V05FileBringer& files, Report& report) {
    qint64 inserted = 0;
    Statement insert =
        target.prepare("INSERT INTO attachments (id, object_id, kind, filename, path, mime, bytes, note, "
                       "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const Row& row :
         source.fetchAll("SELECT id, object_id, kind, filename, path, mime, bytes, note, created_at "
                         "FROM attachments WHERE object_id IN " +
                         liveIds + " ORDER BY id")) {
        const auto file = bringPath(files, row[4], LibraryLocation::Folder::attachments);
        if (file.outcome != V05FileBringer::Outcome::brought) {
            report.leftBehind.append(
                QString("the attachment %1 of object %2: %3")
                    .arg(row[3].toText(), QString::number(row[1].toInt()), notBrought(file.outcome)));
            continue;
        }
        SqlArgs values = row.values();
        // Index 4 is `path` in both the SELECT and the INSERT; the two column lists must keep the
        // same order.
        values[4] = file.path;
        insert.execute(values);
        ++inserted;
    }
    report.imported["attachments"] = inserted;
}

// Splits the colours stored as JSON on each object into one row per colour. Returns the number of
// objects whose JSON could be read, not the number of rows, because importRows() subtracts it from
// the number of live objects.
qint64 importColors(Connection& source, Connection& target, Report& report) {
    qint64 carried = 0;
    Statement insert = target.prepare(
        "INSERT INTO object_colors (object_id, role, ord, r, g, b, share) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const Row& row : source.fetchAll("SELECT id, dominant_colors FROM objects WHERE deleted_at IS NULL "
                                          "AND dominant_colors IS NOT NULL")) {
        const std::optional<ObjectColors> colors = ObjectColors::fromJson(row[1].toText());
        if (!colors) {
            report.leftBehind.append(
                QString("the colours of object %1: not in a form v1 can read; analyse it again")
                    .arg(row[0].toInt()));
            continue;
        }
        // `ord` starts again at 0 for each role: two bulk colours and one tinge give (bulk, 0),
        // (bulk, 1) and (tinge, 0).
        for (const auto& [role, list] :
             {std::pair{"bulk", &colors->bulk}, std::pair{"tinge", &colors->tinge}})
            for (size_t ord = 0; ord < list->size(); ++ord) {
                const ObjectColors::Entry& e = (*list)[ord];
                insert.execute({row[0], role, qint64(ord), e.r, e.g, e.b, e.share});
            }
        ++carried;
    }
    report.imported["object_colors (objects)"] = carried;
    return carried;
}

// Inserts every canvas, even when its preview cannot be brought or some of its items are gone.
// `live` holds the ids of objects not in the trash; it is needed because a layout names its
// objects inside JSON, where the SQL filters do not reach.
void importCanvases(Connection& source, Connection& target, V05FileBringer& files,
                    const std::set<qint64>& live, Report& report) {
    Statement insert =
        target.prepare("INSERT INTO boards (id, name, layout_json, created_at, updated_at, last_opened_at, "
                       "preview_path, rating, flag, color_label, note, note_visible) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const std::vector<Row> rows = source.fetchAll(
        "SELECT id, name, layout_json, created_at, updated_at, last_opened_at, preview_path, rating, "
        "flag, color_label, note, note_visible FROM boards ORDER BY id");
    for (const Row& row : rows) {
        SqlArgs values = row.values();
        const QString name = row[1].toText();
        if (!row[2].isNull()) {
            const auto [layout, removed] = keepLiveItems(row[2].toText(), live);
            // The layout is replaced only when something was taken off; otherwise the stored text
            // goes over unchanged.
            if (removed > 0 && layout) {
                values[2] = *layout;
                report.leftBehind.append(QString("%1 objects in the trash taken off the canvas %2")
                                             .arg(removed)
                                             .arg(quoted(name)));
            }
        }
        // A canvas that never had a preview keeps its NULL without a line in the report. One whose
        // preview was refused is set to NULL below, so the row does not name a file that was not
        // brought.
        if (!row[6].isNull()) {
            const auto preview = files.bring(row[6].toText(), LibraryLocation::Folder::derivatives);
            if (preview.outcome == V05FileBringer::Outcome::brought) {
                values[6] = preview.path;
            } else {
                report.leftBehind.append("the preview of the canvas " + quoted(name) + ": " +
                                         notBrought(preview.outcome) + "; it is drawn again when opened");
                values[6] = SqlValue();
            }
        }
        insert.execute(values);
    }
    report.imported["boards"] = qint64(rows.size());
}

// Copies table by table and fills the report on the way. Each translate step follows the copy of
// the table it changes, and the file steps come after the plain ones. Counts for the report are
// taken from the source, since the copied rows no longer show which references were cut.
Report importRows(Connection& source, Connection& target, V05FileBringer& files) {
    Report report;
    Copier copier{source, target};
    std::set<qint64> live;
    for (const SqlValue& id : source.fetchColumn("SELECT id FROM objects WHERE deleted_at IS NULL"))
        live.insert(id.toInt());

    if (const qint64 n = count(source, "SELECT count(*) FROM objects WHERE deleted_at IS NOT NULL"))
        report.leftBehind.append(QString("%1 objects in the trash, with everything attached to them").arg(n));

    report.imported["sheets"] = copier.copy(
        "sheets", {"id", "serial", "model", "geometry_json", "registered", "characterised", "created_at"});
    report.imported["metadata_presets"] =
        copier.copy("metadata_presets", {"id", "name", "fields_json", "created_at", "updated_at"});
    report.imported["vocab_terms"] = copier.copy("vocab_terms", {"id", "vocab", "term"});

    // A group comes along if at least one of its pieces is live; groups with only trashed pieces,
    // or none, stay behind.
    const QString groupFilter = "id IN (SELECT fragment_group FROM objects WHERE deleted_at IS NULL)";
    // CASE without ELSE yields NULL, so a lead piece in the trash is cleared rather than left
    // pointing at an object that is not copied. Groups go in before the objects they name, which
    // the deferred foreign keys in run() allow for.
    report.imported["fragment_groups"] = copier.copy(
        "fragment_groups", {"id", "name", "display", "primary_id", "created_at"},
        {{"primary_id", "CASE WHEN primary_id IN " + liveIds + " THEN primary_id END"}}, groupFilter);
    if (const qint64 n = count(source, "SELECT count(*) FROM fragment_groups WHERE " + groupFilter +
                                           " AND primary_id IS NOT NULL AND primary_id NOT IN " + liveIds))
        report.leftBehind.append(
            QString("%1 fragment groups led by a piece in the trash; they have no lead piece now").arg(n));

    // An angle view outlives its hero: if object 7 is a view of object 3 and 3 is in the trash, 7
    // is copied with `view_of` NULL. The colours are not in this list because importColors() turns
    // them into rows of their own.
    report.imported["objects"] = copier.copy(
        "objects", {"id",          "uid",       "sha256",         "original_path", "filename",
                    "width",       "height",    "captured_at",    "camera",        "exif_json",
                    "ark",         "is_metric", "auto_dims_json", "rating",        "flag",
                    "color_label", "note",      "sheet_id",       "rectify_json",  "is_certified",
                    "sheet_seq",   "view_of",   "view_angle",     "is_fragment",   "fragment_group",
                    "light_json",  "created_at"},
        {{"view_of", "CASE WHEN view_of IN " + liveIds + " THEN view_of END"}}, "deleted_at IS NULL");
    if (const qint64 n =
            count(source, "SELECT count(*) FROM objects WHERE deleted_at IS NULL AND view_of IS NOT NULL "
                          "AND view_of NOT IN " +
                              liveIds))
        report.leftBehind.append(
            QString("%1 angle views whose hero is in the trash; they are heroes of their own now").arg(n));
    report.withoutScale =
        count(source, "SELECT count(*) FROM objects WHERE deleted_at IS NULL AND is_metric = 0");
    translateSides(target);

    // Tables that need no change on the way and have an `object_id` column, which the shared
    // filter relies on. A table without that column cannot be added here.
    const std::pair<const char*, QStringList> objectTables[] = {
        {"storage_refs", {"id", "object_id", "kind", "locator", "is_available"}},
        {"calibrations",
         {"id", "object_id", "px_per_mm", "ref_type", "ref_pixel_length", "ref_real_mm", "ref_coords_json",
          "is_metric_valid", "created_at"}},
        {"measurements", {"id", "object_id", "type", "coords_json", "value", "unit", "created_at"}},
        {"annotations", {"id", "object_id", "geometry_json", "label", "created_at"}},
        {"metadata", {"id", "object_id", "field", "value"}},
        {"export_log",
         {"id", "object_id", "target_id", "external_key", "last_pushed_at", "checksum", "status"}},
        {"adjustments", {"object_id", "recipe_json", "provenance_json", "updated_at"}},
        {"object_notes", {"id", "object_id", "text", "x", "y", "created_at", "updated_at"}},
    };
    for (const auto& [table, columns] : objectTables)
        report.imported[table] = copier.copy(table, columns, {}, objectFilter);
    // Must wait for the loop above, which brings in the `metadata` rows it rewrites.
    translateHoldings(target);

    report.imported["folders"] =
        copier.copy("folders", {"id", "name", "parent_id", "preset_id", "created_at", "last_opened_at",
                                "rating", "flag", "color_label", "note", "note_visible", "meta_json"});
    // Folders are copied whole, so one whose objects are all in the trash arrives empty; only the
    // memberships are filtered.
    report.imported["folder_members"] =
        copier.copy("folder_members", {"folder_id", "object_id"}, {}, objectFilter);

    importDerivatives(source, target, files, report);
    importAttachments(source, target, files, report);
    const qint64 colored = importColors(source, target, report);
    importCanvases(source, target, files, live, report);

    if (const qint64 n = count(source, "SELECT count(*) FROM embeddings"))
        report.leftBehind.append(
            QString(
                "%1 similarity vectors: computed again in v1, where their revision is known to be current")
                .arg(n));
    if (const qint64 n = count(source, "SELECT count(*) FROM tiles"))
        report.leftBehind.append(QString("%1 close-up tiles: not in v1").arg(n));
    // Covers objects that had no colours stored as well as those whose colours could not be read:
    // with 10 live objects and 7 carried, 3 remain.
    report.withoutColors = qint64(live.size()) - colored;
    return report;
}

// Copies a file of the older catalogue into the private temporary folder, readable by its owner only.
void copyPrivately(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw FileError(source.errorString(), from);
    // The file is created here rather than by QFile so that it has mode 0600 from its first
    // moment. O_EXCL makes the call fail if something already has that name.
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw FileError(QString::fromLocal8Bit(std::strerror(errno)), to);
    QFile target;
    // With AutoCloseHandle the QFile owns the descriptor and closes it, also when a throw leaves
    // the loop below.
    if (!target.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        throw FileError(target.errorString(), to);
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        // An empty chunk alone is not a failure; the error state tells a failed read from the end
        // of the file.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            throw FileError(source.errorString(), from);
        if (target.write(chunk) != chunk.size())
            throw FileError(target.errorString(), to);
    }
}

// One import run's own folders: the library's staging folder for the brought files and the private
// temporary folder for the copy of the older catalogue. On every way out the staged files go into
// place (once the rows are committed) or are deleted, and both folders are removed; a run killed on
// the way is settled when the library opens next.
class Run {
public:
    // Makes both folders or throws. The temporary one is made with mkdir() and mode 0700, which
    // also fails if the name exists already, so the run never shares a folder it did not create.
    explicit Run(QString libraryRoot)
        : libraryRoot_(std::move(libraryRoot)), id_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        if (!QDir().mkpath(staging()))
            throw FileError(QStringLiteral("The folder could not be created."), staging());
        if (!QDir().mkpath(QDir::tempPath()) ||
            ::mkdir(QFile::encodeName(temporary()).constData(), 0700) != 0) {
            // The reason is fetched before the clean-up, whose own system calls may change errno.
            // The clean-up is done here because the destructor does not run for an object whose
            // constructor throws.
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            ImportStaging::finishRun(libraryRoot_, id_, [](const QString&) { return false; });
            throw FileError(reason, temporary());
        }
    }
    // Reached without committed() when something threw: the callback answers false for each path,
    // so the staged files are dropped.
    ~Run() {
        if (!finished_)
            ImportStaging::finishRun(libraryRoot_, id_, [](const QString&) { return false; });
    }
    // A second object with the same id would settle the same folders twice.
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    QString staging() const { return ImportStaging::runFolder(libraryRoot_, id_); }
    QString temporary() const { return ImportStaging::temporaryFolder(id_); }
    // Once the rows are committed: puts the brought files in place and gives back a sentence for
    // each that could not be, since a committed row then names a missing file.
    QStringList committed() {
        // Set before the call, so that if finishRun() throws, the destructor does not go on to
        // discard files that committed rows already name.
        finished_ = true;
        return ImportStaging::finishRun(libraryRoot_, id_, [](const QString&) { return true; });
    }

private:
    QString libraryRoot_;
    QString id_;
    bool finished_ = false;
};

} // namespace

// Only the message differs by case: the path is used for a missing source, the version number for
// an unsupported one. All three values are stored whichever case it is.
ImportError::ImportError(Case c, const QString& path, int version)
    : Error(c == Case::sourceMissing        ? "sourceMissing(\"" + path + "\")"
            : c == Case::unsupportedVersion ? QString("unsupportedVersion(%1)").arg(version)
                                            : QStringLiteral("targetNotEmpty")),
      case_(c), path_(path), version_(version) {}

// Either returns a report with rows and files settled, or throws. The checks run from cheap to
// costly: the source must exist before folders are made, the version must fit before the new
// catalogue is touched, and the target must be empty before a row is inserted.
Report run(const QString& source, const Catalog& catalog, const QString& libraryRoot) {
    if (!QFileInfo::exists(source) && !QFileInfo(source).isSymLink())
        throw ImportError::sourceMissing(source);
    // Created before the work that can fail, so an exception from any later step passes through
    // its destructor.
    Run importRun(libraryRoot);

    // The older catalogue is never opened in place: a copy, with its companions, is read instead.
    const QString copy = importRun.temporary() + "/" + QFileInfo(source).fileName();
    // SQLite finds the companions by the database's name plus suffix, so the copies keep that
    // pattern. The "-wal" file can hold committed changes not yet in the main file; without it
    // they would be lost from the copy. Companions that do not exist are skipped.
    for (const QString suffix : {"", "-wal", "-shm"}) {
        if (QFileInfo::exists(source + suffix))
            copyPrivately(source + suffix, copy + suffix);
    }
    // Takes the folder of the original, not of the copy, because relative paths in the old rows
    // start there.
    V05FileBringer files(QFileInfo(source).absolutePath(), libraryRoot, importRun.staging());
    Report report = Database::openSingle(copy)->read([&](Connection& from) {
        const int version = int(from.fetchValue("PRAGMA user_version").toInt());
        if (version != supportedVersion)
            throw ImportError::unsupportedVersion(version);
        // The emptiness check and the inserts share one write. Old ids are kept as they are, so
        // objects already in the target could clash with them.
        return catalog.writer().write([&](Connection& into) {
            if (into.fetchValue("SELECT count(*) FROM objects").toInt() != 0)
                throw ImportError::targetNotEmpty();
            // Rows may point at rows inserted later, such as a group at its lead piece or a view
            // at a hero with a higher id. SQLite then checks foreign keys at commit instead of per
            // statement; the setting lasts only for the current transaction, so it has to be made
            // inside the write.
            into.execute("PRAGMA defer_foreign_keys = ON");
            return importRows(from, into, files);
        });
    });
    // Comes after the write has returned, so files move into place only for rows that are there. A
    // file that could not be placed adds a sentence to the report and does not undo the import.
    report.leftBehind += importRun.committed();
    return report;
}

} // namespace tessarin::V05Importer
