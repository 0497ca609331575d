/*
 * Turns the files a folder watcher reports into background imports. A reported file joins
 * pending_, importBatch takes the whole list, and the end of each batch calls importBatch again
 * until the list is empty; importing_ keeps a second batch from starting beside the first. New
 * settings go through setWatch, which stores them, saves them and rebuilds the watcher, while
 * startWatching takes the saved ones without writing them back.
 */
#include "TessarinUI/Model/Import/WatchedFolder.h"

#include "TessarinCatalog/Import/FolderWatcher.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QFileInfo>

namespace tessarin {

namespace {

const QString settingsKey = QStringLiteral("tessarin.watch");

} // namespace

WatchedFolder::WatchedFolder(AppModel& model) : ModelPart(model) {}

WatchedFolder::~WatchedFolder() {
    // The watcher's callback uses pending_ and importing_, so it must go while those members still
    // exist.
    delete watcher_;
}

void WatchedFolder::subscribe() {
    connect(&model_.part<SortModel>(), &SortModel::gridApplied, this, [this] { forgetDeletedCollection(); });
}

// Only a read that came through says what the catalogue holds: before the first one, or after one
// that failed, the chosen collection stands.
void WatchedFolder::forgetDeletedCollection() {
    if (!watch_.targetFolderID)
        return;
    for (const FolderSummary& folder : model_.part<SortModel>().grid().folders)
        if (folder.id == *watch_.targetFolderID)
            return;
    // The change is made on a copy because setWatch compares with watch_: edited in place, the two
    // would be equal and nothing would be saved.
    WatchSettings cleared = watch_;
    cleared.targetFolderID = std::nullopt;
    setWatch(cleared);
}

void WatchedFolder::setWatch(const WatchSettings& settings) {
    if (!store(&WatchedFolder::changed, Field::watch, watch_, settings))
        return;
    model_.defaults().setValue(settingsKey, watch_.toJson());
    applyWatch();
}

void WatchedFolder::startWatching() {
    const QVariant stored = model_.defaults().value(settingsKey);
    if (stored.isValid()) {
        if (const auto settings = WatchSettings::fromJson(stored.toByteArray()))
            store(&WatchedFolder::changed, Field::watch, watch_, *settings);
    }
    applyWatch();
}

bool WatchedFolder::isWatching() const {
    return watcher_ && watcher_->isWatching();
}

void WatchedFolder::applyWatch() {
    // The old watcher goes even when watching is now off or the folder is missing. The QPointer
    // becomes null with it, so isWatching answers false after the early return.
    delete watcher_;
    if (!watch_.enabled || !watch_.path || !QFileInfo::exists(*watch_.path))
        return;
    auto* watcher = new FolderWatcher(
        *watch_.path, [this](const QString& file) { importWatched(file); }, this);
    try {
        watcher->start();
        // Assigned only once start has succeeded; after a throw the new watcher is deleted and
        // watcher_ stays null.
        watcher_ = watcher;
    } catch (const std::exception& error) {
        delete watcher;
        model_.part<NoticeModel>().setFailure("The folder " + *watch_.path +
                                              " cannot be watched: " + QString::fromUtf8(error.what()));
    }
}

void WatchedFolder::importWatched(const QString& file) {
    // A file reported twice before its batch starts is listed once. A file of the running batch
    // has already left pending_, so a new report queues it again.
    if (!pending_.contains(file))
        pending_.append(file);
    if (!importing_)
        importBatch();
}

void WatchedFolder::importBatch() {
    if (pending_.isEmpty()) {
        store(&WatchedFolder::changed, Field::importing, importing_, false);
        return;
    }
    store(&WatchedFolder::changed, Field::importing, importing_, true);
    const QStringList batch = std::exchange(pending_, {});
    // The target is fixed when the batch starts; choosing another collection meanwhile affects
    // only later batches.
    const std::optional<qint64> into = watch_.targetFolderID;
    std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this, [library, batch, into] { return importFiles(*library, batch, into); },
        [this, batch](const ImportResult& result) {
            const ImportProgress& done = result.progress;
            noteImportFailures(result.failures);
            model_.part<SortModel>().reloadInBackground();

            if (done.imported >= 1) {
                // The file name appears only when the batch was that single file. One import out
                // of a batch of three shows the number 1, since the first file need not be the one
                // that came in.
                const QString what = done.imported == 1 && batch.size() == 1
                                         ? QFileInfo(batch.front()).fileName()
                                         : QString::number(done.imported);
                model_.part<NoticeModel>().setNotice("Imported " + what + " from the watched folder");
            }
            QStringList failures;
            if (done.failed >= 1)
                failures << "From the watched folder: " + QString::number(done.failed) +
                                " could not be read.";
            // The chosen collection is gone: the files came in all the same, outside any collection.
            if (result.collectionFailure)
                failures << collectionFailureText(std::nullopt, *result.collectionFailure);
            if (!failures.isEmpty())
                model_.part<NoticeModel>().setFailure(failures.join(u' '));
            importBatch();
        });
}

} // namespace tessarin
