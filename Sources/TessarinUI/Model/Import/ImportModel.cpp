/*
 * Brings picture files into the library from a panel or a drop and reports how it went. importURLs
 * starts one background job, which expands the paths, imports the files and queues each report,
 * and last of all finish, back to the model. A set importProgress_ marks a run and turns away a
 * second one, and cancelImport raises a flag that the job shares. Groups of angles left by a run
 * wait in a list whose front is accepted or dismissed. Copying a collection's originals to disk
 * runs at once in the caller, without a job.
 */
#include "TessarinUI/Model/Import/ImportModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Pictures/OrganizeOnDisk.h"
#include "TessarinCatalog/Problems.h"
#include "TessarinCore/Picture/ImportFormats.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/FilesAndFoldersDialog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Import/ImportStop.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>

namespace tessarin {

namespace {

QString importFileFilter() {
    QStringList patterns;
    // Each extension goes in twice, in small letters and in capitals, so abc would give *.abc
    // *.ABC, for panels that heed case.
    for (const QString& extension : ImportFormats::supported())
        patterns << "*." + extension << "*." + extension.toUpper();
    return "Images (" + patterns.join(' ') + ");;All files (*)";
}

// The folder the import panel was last used on.
const QString lastFolderKey = QStringLiteral("import.lastFolder");

// Files and folders, several at once; a chosen folder is opened for its pictures. The panel opens
// in the folder it was last used on, while that folder is there.
QStringList chooseImportFiles(UserDefaults& defaults) {
    FilesAndFoldersDialog panel(QStringLiteral("Import images"), QStringLiteral("Import"));
    panel.setNameFilter(importFileFilter());
    if (const std::optional<QString> last = defaults.text(lastFolderKey); last && QFileInfo(*last).isDir())
        panel.setDirectory(*last);
    if (panel.exec() != QDialog::Accepted)
        return {};
    defaults.setValue(lastFolderKey, panel.directory().absolutePath());
    return panel.chosen();
}

QString chooseCopyDestination(const QString& title) {
    QFileDialog panel(nullptr, title);
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    panel.setLabelText(QFileDialog::Accept, QStringLiteral("Copy Here"));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return {};
    return panel.selectedFiles().front();
}

// Looks only in the folders the grid holds now; an id not among them gives no name, and the caller
// must do without.
std::optional<QString> collectionName(const AppModel& model, std::optional<qint64> id) {
    if (!id)
        return std::nullopt;
    for (const FolderSummary& folder : model.part<SortModel>().grid().folders)
        if (folder.id == *id)
            return folder.name;
    return std::nullopt;
}

// Entries the walk met but could not name are failures of the import like any file it could not take.
void countUnnamable(ImportResult& result, const QStringList& unnamable) {
    for (const QString& path : unnamable) {
        // All three counts rise together so that they still add up: 10 files with 1 failure and 2
        // such entries become 12 processed of 12, with 3 failed.
        ++result.progress.failed;
        ++result.progress.total;
        ++result.progress.processed;
        result.failures.push_back({path, ImportFormats::unnamableReason()});
    }
}

} // namespace

QString collectionFailureText(const std::optional<QString>& collection, const QString& reason) {
    return QString::fromUtf8("The imported objects were not added to “") +
           collection.value_or(QStringLiteral("the collection")) + QString::fromUtf8("”: ") + reason;
}

// Counts of 5 imported, 2 relinked, 1 skipped and 0 failed into Coins give “Imported 5 (2
// relinked) into Coins. Skipped 1 duplicate(s). Failed 0.”
QString importNotice(const ImportProgress& progress, const std::optional<QString>& collection) {
    QString notice;
    if (progress.stopped)
        notice = "Import cancelled after " + QString::number(progress.processed) + " of " +
                 QString::number(progress.total) + " files. ";
    notice += "Imported " + QString::number(progress.imported);
    if (progress.relinked >= 1)
        notice += " (" + QString::number(progress.relinked) + " relinked)";
    if (collection)
        notice += " into " + *collection;
    return notice + ". Skipped " + QString::number(progress.skipped) + " duplicate(s). Failed " +
           QString::number(progress.failed) + ".";
}

void noteImportFailures(const std::vector<ImportFailure>& failures) {
    for (const ImportFailure& failure : failures)
        Problems::shared().note(
            QStringLiteral("import"),
            QFileInfo(failure.path).fileName() + " could not be imported: " + failure.reason, failure.path);
}

ImportModel::ImportModel(AppModel& model) : ModelPart(model), dragClose_(new QTimer(this)) {
    panels.chooseFiles = [&model] { return chooseImportFiles(model.defaults()); };
    panels.chooseDestination = chooseCopyDestination;
    dragClose_->setSingleShot(true);
    dragClose_->setInterval(dragCloseDelayMs);
    connect(dragClose_, &QTimer::timeout, this, [this] { closeDraggingSheet(); });
}

ImportModel::~ImportModel() = default;

void ImportModel::setImportSheet(std::optional<ImportSheet> sheet) {
    set(Field::importSheet, importSheet_, std::move(sheet));
}

void ImportModel::setDestination(std::optional<qint64> destination) {
    if (!importSheet_)
        return;
    ImportSheet sheet = *importSheet_;
    sheet.destination = destination;
    setImportSheet(sheet);
}

void ImportModel::pickAndImport(std::optional<qint64> into) {
    setImportSheet(std::nullopt);
    const QStringList chosen = panels.chooseFiles();
    if (!chosen.isEmpty())
        importURLs(chosen, into);
}

void ImportModel::importURLs(QStringList paths, std::optional<qint64> into) {
    setImportSheet(std::nullopt);
    if (importProgress_ || paths.isEmpty())
        return;
    // Each run gets its own flag, shared with the job, so a request to stop an earlier run cannot
    // reach this one.
    auto stop = std::make_shared<ImportStop>();
    importStop_ = stop;
    set(Field::importStopping, importStopping_, false);
    set(Field::importProgress, importProgress_,
        std::optional<ImportProgress>(ImportProgress(0, ImportProgress::Phase::scanning)));

    // The job holds a share of the library, so the library stays alive until the job is done.
    std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    // Made here, on the main thread; the handed-back jobs touch `self` only while it lives.
    const QPointer<QObject> guard(this);
    ImportModel* self = this;
    // Every report and the end are queued to the main thread in the order they were made, so the
    // last report is applied before the end clears the progress.
    QThreadPool::globalInstance()->start(
        [library, paths, stop, into, guard, self] {
            const ImportFormats::Expansion expansion = ImportFormats::expand(paths);
            const QStringList& files = expansion.files;
            // Asked after the folders have been walked, so a stop during the scan ends the run
            // with nothing imported.
            const bool stoppedBeforeStart = stop->stopped();
            std::optional<ImportResult> result;
            // Paths that hold only unnamable entries still get a result, with counts of 0 for
            // countUnnamable to add to. With no files and no such entries the result stays empty,
            // and finish says that nothing was there.
            if (files.isEmpty() && !expansion.unnamable.isEmpty() && !stoppedBeforeStart)
                result = ImportResult{ImportProgress(0, ImportProgress::Phase::done)};
            if (!files.isEmpty() && !stoppedBeforeStart) {
                result = importFiles(
                    *library, files, into,
                    [guard, self](const ImportProgress& report) {
                        handBack(guard, nullptr, [self, report] {
                            // Only a run still marked takes a report; writing one without it would
                            // mark the model as importing again.
                            if (self->importProgress_)
                                self->set(Field::importProgress, self->importProgress_,
                                          std::optional<ImportProgress>(report));
                        });
                    },
                    [stop] { return stop->stopped(); });
            }
            if (result)
                countUnnamable(*result, expansion.unnamable);
            handBack(guard, nullptr, [self, stoppedBeforeStart, result = std::move(result), into] {
                self->finish(stoppedBeforeStart, result, into);
            });
        },
        QThread::HighPriority);
}

// Clears the run's marks before any notice goes out, so the model is already free for another
// import.
void ImportModel::finish(bool stoppedBeforeStart, std::optional<ImportResult> result,
                         std::optional<qint64> into) {
    set(Field::importProgress, importProgress_, std::optional<ImportProgress>());
    importStop_.reset();
    set(Field::importStopping, importStopping_, false);
    auto& notices = model_.part<NoticeModel>();
    // Asked before the missing result, since a run stopped this early has no result either.
    if (stoppedBeforeStart) {
        notices.setNotice(QString::fromUtf8("Import cancelled — nothing was added."));
        return;
    }
    if (!result) {
        notices.setNotice(QString::fromUtf8("Nothing there to import — no images TESSARIN can read."));
        return;
    }
    model_.part<SortModel>().reloadInBackground();
    const std::optional<QString> collection = collectionName(model_, into);
    // The objects are in the library but not in the collection, so the counts leave its name out
    // and the failure line names it.
    if (result->collectionFailure) {
        notices.setNotice(importNotice(result->progress, std::nullopt));
        notices.setFailure(collectionFailureText(collection, *result->collectionFailure));
    } else {
        notices.setNotice(importNotice(result->progress, collection));
    }
    noteImportFailures(result->failures);
    // Also replaces older proposals when no group was found, while the early returns above leave
    // them standing.
    setAngleProposals(result->angleGroups);
}

void ImportModel::setAngleProposals(std::vector<AngleGroup> groups) {
    set(Field::angleProposals, angleProposals_, std::move(groups));
}

void ImportModel::cancelImport() {
    // Does nothing without a run or after a first request. The progress stays until the job ends
    // and finish clears it.
    if (!importStop_ || importStopping_)
        return;
    importStop_->request();
    set(Field::importStopping, importStopping_, true);
}

void ImportModel::drop(const QList<QUrl>& urls, std::optional<qint64> into) {
    // A drop ends the drag here: a count left above 0 would keep the next dragging sheet open
    // after its last leave.
    dragTargets_ = 0;
    dragClose_->stop();
    QStringList files;
    for (const QUrl& url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files << url.toLocalFile();
    if (files.isEmpty() || importProgress_)
        return;
    // Plain string order of the paths, capitals first, as a file list shows them unsorted by locale.
    std::stable_sort(files.begin(), files.end(),
                     [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
    // With dragging false, closeDraggingSheet leaves the waiting files alone.
    setImportSheet(ImportSheet{false, files, into});
}

// Entries and leaves are counted so that a move between targets works in either order. Enter A,
// enter B, leave A goes 1, 2, 1 and the sheet stays; if the leave comes first, the count falls to
// 0 and the timer starts, but an entry within dragCloseDelayMs stops it.
void ImportModel::dragTargeted(bool entered) {
    if (entered) {
        ++dragTargets_;
        dragClose_->stop();
        if (!importSheet_)
            setImportSheet(ImportSheet{true, {}, std::nullopt});
        return;
    }
    // Never below 0, so a stray leave cannot cancel out a later entry.
    dragTargets_ = std::max(dragTargets_ - 1, 0);
    if (dragTargets_ > 0)
        return;
    dragClose_->start();
}

void ImportModel::closeDraggingSheet() {
    if (dragTargets_ > 0 || !importSheet_ || !importSheet_->dragging)
        return;
    setImportSheet(std::nullopt);
}

std::set<qint64> ImportModel::proposedIDs() const {
    if (angleProposals_.empty())
        return {};
    const auto& ids = angleProposals_.front().ids;
    return {ids.begin(), ids.end()};
}

void ImportModel::acceptAngles() {
    if (angleProposals_.empty())
        return;
    std::vector<AngleGroup> rest = angleProposals_;
    // Copied and taken off the list before the grouping is tried, so a group that fails is not
    // offered again.
    const AngleGroup group = rest.front();
    rest.erase(rest.begin());
    set(Field::angleProposals, angleProposals_, std::move(rest));
    const std::vector<qint64> ids(group.ids.begin(), group.ids.end());
    try {
        // The group must hold at least one id, as the first is also passed on its own.
        groupAsAngles(model_.library().catalog(), ids, ids.front());
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure("Could not group those: " + QString::fromUtf8(error.what()));
        return;
    }
    model_.part<SortModel>().reload();
    model_.part<NoticeModel>().setNotice(QString::number(ids.size()) + " photographs made one object");
}

void ImportModel::dismissAngles() {
    if (angleProposals_.empty())
        return;
    // The next group, if there is one, moves to the front and is on offer.
    std::vector<AngleGroup> rest(angleProposals_.begin() + 1, angleProposals_.end());
    set(Field::angleProposals, angleProposals_, std::move(rest));
}

void ImportModel::organizeOnDisk(qint64 folderID) {
    const QString name = collectionName(model_, folderID).value_or(QStringLiteral("the collection"));
    const QString into = panels.chooseDestination(QString::fromUtf8("Choose a destination for “") + name +
                                                  QString::fromUtf8("”"));
    if (into.isEmpty())
        return;
    OrganizeResult result;
    try {
        result = tessarin::organizeOnDisk(model_.library(), folderID, into);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure("The originals could not be copied: " +
                                              QString::fromUtf8(error.what()));
        return;
    }
    // With 12 copied, 3 there before and none missing, the line reads “Copied 12 file(s) to”, the
    // folder, and “; 3 already there, left alone”.
    QString notice = "Copied " + QString::number(result.copied) + " file(s) to " + result.folder;
    if (result.alreadyThere >= 1)
        notice += "; " + QString::number(result.alreadyThere) + " already there, left alone";
    if (result.missing >= 1)
        notice += "; " + QString::number(result.missing) + " original(s) missing";
    model_.part<NoticeModel>().setNotice(notice);
}

} // namespace tessarin
