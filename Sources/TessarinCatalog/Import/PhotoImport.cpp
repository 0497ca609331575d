#include "TessarinCatalog/Import/PhotoImport.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/ObjectPictures/ObjectDescription.h"
#include "TessarinCatalog/ObjectPictures/ObjectMaintenance.h"
#include "TessarinCatalog/Pictures/CollectionPresets.h"
#include "TessarinCatalog/Pictures/ColorAnalysis.h"
#include "TessarinCore/Picture/CameraMetadata.h"
#include "TessarinCore/Picture/DecodeLimits.h"
#include "TessarinCore/Picture/Derivatives.h"
#include "TessarinCore/Picture/ImportFormats.h"

#include <QFileInfo>
#include <QUuid>

#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace tessarin {

QString toString(ImportProgress::Phase phase) {
    switch (phase) {
    case ImportProgress::Phase::scanning:
        return QStringLiteral("scanning");
    case ImportProgress::Phase::importing:
        return QStringLiteral("importing");
    case ImportProgress::Phase::done:
        break;
    }
    return QStringLiteral("done");
}

std::optional<ImportProgress::Phase> phaseFromString(const QString& text) {
    for (ImportProgress::Phase phase :
         {ImportProgress::Phase::scanning, ImportProgress::Phase::importing, ImportProgress::Phase::done})
        if (toString(phase) == text)
            return phase;
    return std::nullopt;
}

namespace {

// Tries a catalogue access again when another process still held the catalogue's lock after the
// connection's own wait; any other failure, or the last busy one, passes through.
template <typename Access> auto retryingWhileBusy(Access&& access) {
    constexpr int attempts = 3;
    constexpr std::chrono::milliseconds pause(250);
    for (int attempt = 1;; ++attempt) {
        try {
            return access();
        } catch (const SqliteError& error) {
            const bool busy = error.primaryCode() == SQLITE_BUSY || error.primaryCode() == SQLITE_LOCKED;
            if (!busy || attempt == attempts)
                throw;
            qCInfo(logImport) << "The catalogue is busy; trying again:" << error.what();
            std::this_thread::sleep_for(pause);
        }
    }
}

struct KnownObject {
    qint64 id = 0;
    QString originalPath;
    bool inTrash = false;
};

// One run: the counts, the ids, and the per-file work.
class ImportRun {
public:
    ImportRun(const TessarinLibrary& library, ImportResult& result)
        : library_(library), db_(library.catalog().writer()), result_(result) {}

    void importFile(const QString& path) {
        if (!ImportFormats::isSupported(path)) {
            fail(path, QStringLiteral("not a picture the app reads"));
            return;
        }
        ExtractedImage facts;
        std::optional<KnownObject> known;
        try {
            facts = extractMetadata(path);
            known = retryingWhileBusy([&] { return lookUp(facts.sha256); });
        } catch (const std::exception& error) {
            logCaught(logImport, "Reading a file to import", error);
            fail(path, error);
            return;
        }
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (known)
            applyDuplicateRule(*known, absolute, facts);
        else
            makeNewObject(absolute, facts);
    }

private:
    ImportProgress& counts() { return result_.progress; }

    void fail(const QString& path, const QString& reason) {
        ++counts().failed;
        result_.failures.push_back({path, reason});
    }

    void fail(const QString& path, const std::exception& error) {
        fail(path, QString::fromUtf8(error.what()));
    }

    void accept(qint64 id) {
        ++counts().imported;
        result_.importedIDs.push_back(id);
    }

    void skip(qint64 id) {
        ++counts().skipped;
        result_.importedIDs.push_back(id);
    }

    std::optional<KnownObject> lookUp(const QString& hash) {
        return db_.read([&](Connection& db) -> std::optional<KnownObject> {
            const std::optional<Row> row = db.fetchOne(
                QStringLiteral(
                    "SELECT id, uid, original_path, deleted_at FROM objects WHERE sha256 = ? LIMIT 1"),
                {hash});
            if (!row)
                return std::nullopt;
            return KnownObject{(*row)[0].toInt(), (*row)[2].toText(), !(*row)[3].isNull()};
        });
    }

    void applyDuplicateRule(const KnownObject& known, const QString& path, const ExtractedImage& facts) {
        const bool originalPresent = QFileInfo::exists(known.originalPath);
        bool previewPresent = false;
        try {
            const std::optional<QString> preview = retryingWhileBusy([&] {
                return db_.read([&](Connection& db) {
                    return db
                        .fetchValue(QStringLiteral("SELECT path FROM derivatives WHERE object_id = ? AND "
                                                   "kind = 'preview' LIMIT 1"),
                                    {known.id})
                        .optText();
                });
            });
            previewPresent = preview && QFileInfo::exists(library_.url(*preview));
        } catch (const std::exception& error) {
            logCaught(logImport, "Looking up a known object's preview", error);
            fail(path, error);
            return;
        }
        if (!known.inTrash && originalPresent && previewPresent) {
            skip(known.id);
            return;
        }
        try {
            retryingWhileBusy([&] {
                db_.write([&](Connection& db) {
                    db.execute(
                        QStringLiteral("UPDATE objects SET original_path = ?, deleted_at = NULL, width = ?, "
                                       "height = ?, exif_json = ? WHERE id = ?"),
                        {path, facts.width, facts.height, facts.exifJson, known.id});
                    db.execute(
                        QStringLiteral("DELETE FROM storage_refs WHERE object_id = ? AND kind = 'local'"),
                        {known.id});
                    db.execute(
                        QStringLiteral("INSERT INTO storage_refs (object_id, kind, locator, is_available) "
                                       "VALUES (?, 'local', ?, 1)"),
                        {known.id, path});
                });
            });
        } catch (const std::exception& error) {
            logCaught(logImport, "Relinking a known object", error);
            fail(path, error);
            return;
        }
        if (!previewPresent) {
            try {
                rebuildPictures(library_, known.id, path);
            } catch (const std::exception& error) {
                // The object is relinked all the same; its pictures can be rebuilt later.
                logCaught(logImport, "Rebuilding a relinked object's pictures", error);
            }
        }
        ++counts().relinked;
        accept(known.id);
    }

    // The preview and thumb are made before anything is written, so that the object, its storage
    // reference and its derivative rows go into the catalogue in one transaction: a failure, or another
    // import that took the same picture first, leaves no half object and no stray picture files.
    void makeNewObject(const QString& path, const ExtractedImage& facts) {
        const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        std::optional<DerivativePaths> paths;
        try {
            paths = generateDerivatives(library_.root(), uid, path);
        } catch (const PictureRefused& refused) {
            // A picture too large to open, or whose file breaks off, makes no object.
            removePictures(uid);
            fail(path, refused);
            return;
        } catch (const std::exception& error) {
            logCaught(logImport, "Making an imported object's pictures", error);
            removePictures(uid);
        }
        std::pair<qint64, bool> answer;
        try {
            answer = retryingWhileBusy([&] {
                return db_.write([&](Connection& db) -> std::pair<qint64, bool> {
                    const SqlValue existing = db.fetchValue(
                        QStringLiteral("SELECT id FROM objects WHERE sha256 = ? LIMIT 1"), {facts.sha256});
                    if (!existing.isNull())
                        return {existing.toInt(), false};
                    db.execute(
                        QStringLiteral(
                            "INSERT INTO objects (uid, sha256, original_path, filename, width, "
                            "height, captured_at, camera, exif_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {uid, facts.sha256, path, QFileInfo(path).fileName(), facts.width, facts.height,
                         facts.capturedAt, facts.camera, facts.exifJson});
                    const qint64 id = db.lastInsertRowId();
                    db.execute(
                        QStringLiteral("INSERT INTO storage_refs (object_id, kind, locator, is_available) "
                                       "VALUES (?, 'local', ?, 1)"),
                        {id, path});
                    if (paths)
                        db.execute(
                            QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, "
                                           "'preview', ?), (?, 'thumb', ?)"),
                            {id, paths->preview, id, paths->thumb});
                    return {id, true};
                });
            });
        } catch (const std::exception& error) {
            logCaught(logImport, "Adding an imported object", error);
            removePictures(uid);
            fail(path, error);
            return;
        }
        const auto [id, isNew] = answer;
        if (!isNew) {
            removePictures(uid);
            skip(id);
            return;
        }
        if (!paths) {
            accept(id);
            return;
        }
        try {
            analyzeColors(library_, id);
        } catch (const std::exception& error) {
            // Colours can be read again from the object record.
            logCaught(logImport, "Analysing an imported object's colours", error);
        }
        try {
            describeObject(library_, id, false);
        } catch (const std::exception& error) {
            // A missing print is made again when similar objects are asked for.
            logCaught(logImport, "Describing an imported object", error);
        }
        accept(id);
    }

    // The picture files of a new object that did not make it into the catalogue.
    void removePictures(const QString& uid) {
        const DerivativePaths paths = derivativePaths(uid);
        library_.removeOwnedFile(paths.preview);
        library_.removeOwnedFile(paths.thumb);
    }

    const TessarinLibrary& library_;
    const Database& db_;
    ImportResult& result_;
};

// Why the objects could not join the collection, or nothing when they did.
std::optional<QString> joinCollection(const Database& db, qint64 folderId, const std::vector<qint64>& ids) {
    try {
        db.write([&](Connection& connection) {
            Statement insert = connection.prepare(
                QStringLiteral("INSERT OR IGNORE INTO folder_members (folder_id, object_id) VALUES (?, ?)"));
            for (qint64 id : ids)
                insert.execute({folderId, id});
        });
    } catch (const std::exception& error) {
        // The objects stay imported, outside the collection.
        logCaught(logImport, "Adding imported objects to the collection", error);
        return QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

} // namespace

ImportResult importFiles(const TessarinLibrary& library, const QStringList& files, std::optional<qint64> into,
                         const std::function<void(const ImportProgress&)>& progress,
                         const std::function<bool()>& stop) {
    ImportResult result;
    ImportProgress& state = result.progress;
    state = ImportProgress(int(files.size()), ImportProgress::Phase::importing);
    auto report = [&] {
        if (progress)
            progress(state);
    };
    report();

    ImportRun run(library, result);
    for (qsizetype k = 0; k < files.size(); ++k) {
        if (stop && stop()) {
            state.stopped = true;
            break;
        }
        const QString& path = files[k];
        state.processed = int(k);
        state.current = QFileInfo(path).fileName();
        state.currentIsRaw = ImportFormats::isRaw(path);
        report();
        {
            std::lock_guard lock(library.importLock());
            run.importFile(path);
        }
        state.processed = int(k) + 1;
        report();
    }

    if (into && !result.importedIDs.empty()) {
        result.collectionFailure = joinCollection(library.catalog().writer(), *into, result.importedIDs);
        try {
            stampFolderPreset(library.catalog(), result.importedIDs, *into);
        } catch (const std::exception& error) {
            // The objects stay imported, unstamped.
            logCaught(logImport, "Stamping the collection's preset on imported objects", error);
        }
    }
    if (result.importedIDs.size() >= 2) {
        try {
            result.angleGroups = angleSuggestions(library.catalog(), result.importedIDs);
        } catch (const std::exception& error) {
            logCaught(logImport, "Proposing angle groups for imported objects", error);
        }
    }

    state.current.reset();
    state.currentIsRaw = false;
    state.phase = ImportProgress::Phase::done;
    report();
    return result;
}

} // namespace tessarin
