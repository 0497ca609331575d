#include "TessarinCatalog/Import/PhotoImport.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/Import/ImportPreparation.h"
#include "TessarinCatalog/Import/WorkAhead.h"
#include "TessarinCatalog/Library/ImportStaging.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/ObjectPictures/ObjectDescription.h"
#include "TessarinCatalog/ObjectPictures/ObjectMaintenance.h"
#include "TessarinCatalog/Pictures/CollectionPresets.h"
#include "TessarinCatalog/Pictures/Embeddings.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Error.h"
#include "TessarinCore/Picture/ImportFormats.h"
#include "TessarinCore/Picture/PictureThreads.h"

#include <QFileInfo>
#include <QThread>
#include <QUuid>

#include <chrono>
#include <map>
#include <mutex>
#include <semaphore>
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
        : library_(library), db_(library.catalog().writer()), result_(result),
          runId_(QUuid::createUuid().toString(QUuid::WithoutBraces)), hold_(library.root(), runId_) {}

    // The staged pictures that never became an object's go with the run's staging folder.
    ~ImportRun() {
        ImportStaging::finishRun(library_.root(), runId_, [](const QString&) { return false; });
    }
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    // Where the run's pictures wait, relative to the library root, until their rows are committed.
    QString staging() const { return ImportStaging::folderName + '/' + runId_; }

    // The file's catalogue step, in the order of the files: the duplicate decision, the rows, and the
    // pictures the preparation did not make.
    void importFile(PreparedFile& file) {
        const QString& path = file.path;
        if (!file.supported) {
            fail(path, QStringLiteral("not a picture the app reads"));
            return;
        }
        if (file.readFailure) {
            fail(path, *file.readFailure);
            return;
        }
        std::optional<KnownObject> known;
        try {
            known = retryingWhileBusy([&] { return lookUp(file.facts->sha256); });
        } catch (const std::exception& error) {
            logCaught(logImport, "Reading a file to import", error);
            discardPictures(library_, file);
            fail(path, error);
            return;
        }
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (known) {
            discardPictures(library_, file);
            applyDuplicateRule(*known, absolute, *file.facts);
        } else {
            makeNewObject(absolute, file);
        }
    }

    // Whether a file with these facts looks new to the library and to the files before it in this
    // run, so that its pictures are worth making ahead; the catalogue step decides.
    bool looksNew(std::size_t index, const ExtractedImage& facts) {
        {
            std::lock_guard lock(firstOfHashMutex_);
            const auto [entry, inserted] = firstOfHash_.try_emplace(facts.sha256, index);
            if (!inserted && entry->second < index)
                return false;
            entry->second = std::min(entry->second, index);
        }
        try {
            return !lookUp(facts.sha256);
        } catch (const std::exception& error) {
            logCaught(logImport, "Looking ahead for a known picture", error);
            return true;
        }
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
    void makeNewObject(const QString& path, PreparedFile& file) {
        if (!file.picturesTried)
            preparePictures(library_, file, staging());
        // A file whose pictures could not be made (too large, cut short, unreadable) makes no object.
        if (file.picturesRefused) {
            fail(path, *file.picturesRefused);
            return;
        }
        const ExtractedImage& facts = *file.facts;
        const std::optional<DerivativePaths>& paths = file.pictures;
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
                        {file.uid, facts.sha256, path, QFileInfo(path).fileName(), facts.width, facts.height,
                         facts.capturedAt, facts.camera, facts.exifJson});
                    const qint64 id = db.lastInsertRowId();
                    db.execute(
                        QStringLiteral("INSERT INTO storage_refs (object_id, kind, locator, is_available) "
                                       "VALUES (?, 'local', ?, 1)"),
                        {id, path});
                    if (paths) {
                        db.execute(
                            QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, "
                                           "'preview', ?), (?, 'thumb', ?)"),
                            {id, paths->preview, id, paths->thumb});
                        if (const std::optional<QString> unplaced = placePictures(library_, file))
                            throw FileError("An imported picture could not be put in place: " + *unplaced,
                                            library_.url(paths->preview));
                    }
                    return {id, true};
                });
            });
        } catch (const std::exception& error) {
            logCaught(logImport, "Adding an imported object", error);
            discardPictures(library_, file);
            fail(path, error);
            return;
        }
        const auto [id, isNew] = answer;
        if (!isNew) {
            discardPictures(library_, file);
            skip(id);
            return;
        }
        if (!paths) {
            accept(id);
            return;
        }
        try {
            if (file.colors)
                storeColors(library_.catalog(), id, *file.colors);
        } catch (const std::exception& error) {
            // Colours can be read again from the object record.
            logCaught(logImport, "Analysing an imported object's colours", error);
        }
        try {
            storePrint(id, file);
        } catch (const std::exception& error) {
            // A missing print is made again when similar objects are asked for.
            logCaught(logImport, "Describing an imported object", error);
        }
        accept(id);
    }

    // The print read from the whole preview, unless the object has a measured box to print instead.
    void storePrint(qint64 id, const PreparedFile& file) {
        if (autoDims(library_.catalog(), id)) {
            describeObject(library_, id, false);
            return;
        }
        if (file.print)
            storeEmbedding(library_.catalog(), id, file.print->revision, file.print->vector,
                           file.pictures->preview, file.previewMtime);
    }

    const TessarinLibrary& library_;
    const Database& db_;
    ImportResult& result_;
    const QString runId_;
    // Keeps another program's opening of the library from settling this run while it goes on.
    const ImportStaging::RunHold hold_;
    std::mutex firstOfHashMutex_;
    std::map<QString, std::size_t> firstOfHash_; // the first file in this run with each hash
};

// What making one camera file's pictures holds at its height (the decoder's buffers, the shrunk
// picture, the preview and the thumb), measured on 24-megapixel JPEGs, and what the files making
// theirs at once may hold together.
constexpr int pictureMiBPerFile = 56;
constexpr int picturesBudgetMiB = 400;
// Files being read ahead at most, whatever the machine's width: each holds its hash's buffer and
// its facts while it waits for a picture slot.
constexpr int filesInFlight = 16;

QString xmpLeftOutSentence() {
    return QStringLiteral("Its embedded XMP is larger than 4 MB and was not read; its camera facts were.");
}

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
                         const std::function<bool()>& stop, int workers) {
    ImportResult result;
    ImportProgress& state = result.progress;
    state = ImportProgress(int(files.size()), ImportProgress::Phase::importing);
    auto report = [&] {
        if (progress)
            progress(state);
    };
    report();

    ImportRun run(library, result);
    // The hashes and facts take little memory and run on every worker; the pictures take the most,
    // so only so many files make theirs at once, each on one libvips thread: side by side, the files
    // keep the cores busy, and more threads for each would only hold more buffers.
    const int width = std::min(workers > 0 ? workers : QThread::idealThreadCount(), filesInFlight);
    const int picturesAtOnce = std::clamp(picturesBudgetMiB / pictureMiBPerFile, 1, std::max(1, width));
    std::counting_semaphore<> pictureSlots(picturesAtOnce);
    // One file at a time prepares each file on this thread just before its catalogue step.
    std::optional<WorkAhead<PreparedFile>> ahead;
    if (width > 1 && files.size() > 1)
        ahead.emplace(size_t(files.size()), width, size_t(2 * width), [&](size_t index) {
            PreparedFile file = prepareFacts(files[qsizetype(index)]);
            if (file.facts && run.looksNew(index, *file.facts)) {
                pictureSlots.acquire();
                {
                    const PictureThreadLimit limit(1);
                    preparePictures(library, file, run.staging());
                }
                pictureSlots.release();
            }
            return file;
        });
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
        PreparedFile file = ahead ? ahead->take(size_t(k)) : prepareFacts(path);
        {
            std::lock_guard lock(library.importLock());
            const std::size_t before = result.importedIDs.size();
            run.importFile(file);
            if (file.facts && file.facts->xmpSkipped && result.importedIDs.size() > before)
                result.xmpLeftOut.push_back({path, xmpLeftOutSentence()});
        }
        state.processed = int(k) + 1;
        report();
    }
    if (ahead)
        for (PreparedFile& unused : ahead->stop())
            discardPictures(library, unused);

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
