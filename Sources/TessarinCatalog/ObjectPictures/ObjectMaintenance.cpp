/*
 * Looks after the files and rows behind an object: redrawing previews, copying an object and
 * pointing it to a moved original. Files and rows are kept in step by order. New preview files are
 * written before the rows change and old ones removed after; a failed copy deletes the files it
 * had made; a new original is accepted only once its content hash matches the stored one.
 */
#include "TessarinCatalog/ObjectPictures/ObjectMaintenance.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectPictures/Straightening.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCore/Corrections/StraightenError.h"
#include "TessarinCore/Picture/Derivatives.h"
#include "TessarinCore/Picture/FileHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUuid>
#include <cmath>

namespace tessarin {

namespace {

QString describe(RelinkError::Case errorCase) {
    return errorCase == RelinkError::Case::notFound
               ? QStringLiteral("the object is not in the catalog")
               : QStringLiteral("that file is not this object's original — its content differs");
}

// A table and the columns to copy from it. `object_id` is not among the columns because the copy
// puts in the new object's id itself.
struct ChildTable {
    const char* name;
    const char* columns;
};

// The rows a copy of an object takes along, in the order they are copied.
constexpr ChildTable copiedTables[] = {
    {"storage_refs", "kind, locator, is_available"},
    {"calibrations", "px_per_mm, ref_type, ref_pixel_length, ref_real_mm, ref_coords_json, is_metric_valid"},
    {"measurements", "type, coords_json, value, unit"},
    {"annotations", "geometry_json, label"},
    {"metadata", "field, value"},
    {"adjustments", "recipe_json, provenance_json"},
    {"object_notes", "x, y, text, color, is_public"},
    {"object_colors", "role, ord, r, g, b, share"},
};

// `uid` and `filename` are missing here because the copy gets its own. A column of `objects` that
// is not listed is not carried over, so a new one that a copy should keep has to be added.
constexpr const char* copiedObjectColumns =
    "sha256, original_path, width, height, captured_at, camera, exif_json, is_metric, auto_dims_json, "
    "rating, flag, color_label, note, sheet_id, rectify_json, is_fragment, light_json, capture_transport, "
    "reference_card_id";

// Swaps the part before the first underscore for the new uid: with uid cd34,
// "ab12_calibrated_9f.jpg" becomes "cd34_calibrated_9f.jpg". A name without an underscore is kept
// whole behind the uid, so "old.jpg" becomes "cd34_old.jpg".
QString copiedFileName(const QString& uid, const QString& oldName) {
    const qsizetype underscore = oldName.indexOf('_');
    return underscore < 0 ? uid + '_' + oldName : uid + oldName.mid(underscore);
}

} // namespace

RelinkError::RelinkError(Case errorCase) : Error(describe(errorCase)), case_(errorCase) {}

void rebuildPictures(const TessarinLibrary& library, qint64 objectId, const QString& source) {
    // A turned photograph's preview is drawn turned again, so that its stored coordinates still hold.
    double turn = 0;
    try {
        turn = rotation(library.catalog(), objectId);
    } catch (const std::exception& error) {
        // A turn that cannot be read counts as 0, and the pictures are then rebuilt unturned.
        logCaught(logCatalog, "Reading an object's straightening turn", error);
    }
    // Applies to turns either way: -0.3 goes through `setRotation`, while 0.03 is treated as no
    // turn. On this path `source` is not used, as only the object and its turn are handed on.
    if (std::abs(turn) >= 0.05) {
        setRotation(library, objectId, turn);
        return;
    }
    const std::optional<QString> uid = library.catalog().writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT uid FROM objects WHERE id = ?"), {objectId}).optText();
    });
    // Checked before any file is made, because the uid goes into the making of the pictures.
    if (!uid)
        throw StraightenError(StraightenError::Case::noOriginal);
    // Comes before the write so that an exception here leaves the old rows and files as they were.
    const DerivativePaths fresh = generateDerivatives(library.root(), *uid, source);
    const std::vector<SqlValue> old = library.catalog().writer().write([&](Connection& db) {
        // The old paths must be collected before the delete that follows, since they are needed to
        // remove the files.
        std::vector<SqlValue> paths = db.fetchColumn(
            QStringLiteral(
                "SELECT path FROM derivatives WHERE object_id = ? AND kind IN ('preview', 'thumb')"),
            {objectId});
        db.execute(
            QStringLiteral("DELETE FROM derivatives WHERE object_id = ? AND kind IN ('preview', 'thumb')"),
            {objectId});
        db.execute(QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?), "
                                  "(?, 'thumb', ?)"),
                   {objectId, fresh.preview, objectId, fresh.thumb});
        return paths;
    });
    for (const SqlValue& path : old) {
        const QString text = path.toText();
        // If the fresh pictures were given the same paths as the old ones, removing those would
        // delete what has just been written.
        if (text != fresh.preview && text != fresh.thumb)
            library.removeOwnedFile(text);
    }
}

// Each object handled adds to exactly one count: `missing` when its original's path is known but
// no file is there, `failed` when the path cannot be found or the rebuild throws, else `rebuilt`.
// After a stop their sum is smaller than the number of ids.
RegenerateCounts regeneratePreviews(const TessarinLibrary& library, const std::vector<qint64>& ids,
                                    const std::function<bool()>& stopped) {
    RegenerateCounts counts;
    for (qint64 id : ids) {
        if (stopped && stopped())
            break;
        std::optional<QString> original;
        try {
            original = originalPath(library.catalog(), id);
        } catch (const std::exception& error) {
            logCaught(logCatalog, "Looking up an object's original", error);
        }
        if (!original) {
            ++counts.failed;
            continue;
        }
        if (!QFileInfo::exists(*original)) {
            ++counts.missing;
            continue;
        }
        try {
            rebuildPictures(library, id, *original);
            ++counts.rebuilt;
        } catch (const std::exception& error) {
            logCaught(logCatalog, "Rebuilding an object's preview and thumbnail", error);
            ++counts.failed;
        }
    }
    return counts;
}

// The original photograph is not copied: `original_path` and the `storage_refs` rows are taken
// over, so both objects refer to the same file. Only picture files inside the library are doubled.
qint64 duplicateObject(const TessarinLibrary& library, qint64 objectId) {
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    QStringList copied;
    try {
        return library.catalog().writer().write([&](Connection& db) {
            if (!db.fetchOne(QStringLiteral("SELECT 1 FROM objects WHERE id = ?"), {objectId}))
                throw RelinkError(RelinkError::Case::notFound);
            const QString columns = QLatin1String(copiedObjectColumns);
            // Column names cannot be bound as parameters, so they are joined into the text from
            // the constant above; the uid and the object's id are bound.
            db.execute(QStringLiteral("INSERT INTO objects (uid, filename, ") + columns +
                           QStringLiteral(") SELECT ?, filename || ' (copy)', ") + columns +
                           QStringLiteral(" FROM objects WHERE id = ?"),
                       {uid, objectId});
            // Has to be read straight after this insert, because the inserts below change the last
            // row id.
            const qint64 newId = db.lastInsertRowId();
            for (const ChildTable& table : copiedTables) {
                const QString list = QLatin1String(table.columns);
                // `%2` stands twice, so the same list in the same order names both the columns
                // written and those read.
                db.execute(
                    QStringLiteral("INSERT INTO %1 (object_id, %2) SELECT ?, %2 FROM %1 WHERE object_id = ?")
                        .arg(QLatin1String(table.name), list),
                    {newId, objectId});
            }
            for (const Row& row : db.fetchAll(
                     QStringLiteral("SELECT kind, path FROM derivatives WHERE object_id = ? ORDER BY id"),
                     {objectId})) {
                const QString path = row[1].toText();
                // A picture stored under an absolute path gets neither a file nor a row in the
                // copy; the same goes for one whose file is missing.
                if (path.startsWith('/'))
                    continue;
                const QString from = library.url(path);
                if (!QFileInfo::exists(from))
                    continue;
                const QFileInfo old(path);
                const QString folder = old.path();
                // The copy lies in the same folder as its model and differs only in the uid part
                // of the name.
                const QString relative = folder + '/' + copiedFileName(uid, old.fileName());
                const QString to = library.url(relative);
                QFile source(from);
                // QFile::copy does not overwrite an existing file; it returns false, and the
                // exception then ends the whole duplication.
                if (!source.copy(to))
                    throw FileError(source.errorString(), to);
                // Noted only after the copy succeeded, so the cleanup below does not delete a file
                // that was already there.
                copied << to;
                db.execute(QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, ?, ?)"),
                           {newId, row[0].toText(), relative});
            }
            return newId;
        });
    } catch (...) {
        // Files are outside the database, so they have to be removed by hand before the exception
        // goes on to the caller.
        for (const QString& file : copied)
            QFile::remove(file);
        throw;
    }
}

void relink(const Catalog& catalog, qint64 objectId, const QString& to) {
    const std::optional<QString> stored = catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT sha256 FROM objects WHERE id = ?"), {objectId}).optText();
    });
    if (!stored)
        throw RelinkError(RelinkError::Case::notFound);
    // The whole file is compared by content, not by name: a moved or renamed original passes, one
    // saved again with other bytes does not.
    if (sha256(to) != *stored)
        throw RelinkError(RelinkError::Case::differentFile);
    // The path is held in two places, the object and its 'local' storage row, and both are changed
    // in one write so that they agree.
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE objects SET original_path = ? WHERE id = ?"), {to, objectId});
        db.execute(QStringLiteral("UPDATE storage_refs SET locator = ?, is_available = 1 "
                                  "WHERE object_id = ? AND kind = 'local'"),
                   {to, objectId});
    });
}

} // namespace tessarin
