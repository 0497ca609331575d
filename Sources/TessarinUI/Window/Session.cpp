/*
 * Brings a run from its start to an open library, or to a failure the windows can show. The
 * constructor either sends a queued move to the background and returns, or opens the library at
 * once. Both ways end in open(), which leaves either model_ or failure_ set and then emits
 * changed(). While a move runs, moving_ holds its folders and progress and there is no model yet.
 * What went wrong on the way, such as a failed move, a missing folder or a read-only library, is
 * gathered into the model's one notice.
 */
#include "TessarinUI/Window/Session.h"

#include "TessarinCatalog/Archive/ArchiveLeftovers.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/LibraryTrash.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectPictures/SilhouetteRenewal.h"
#include "TessarinCatalog/Problems.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCore/Desktop/ProcessEnvironment.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Import/WatchedFolder.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <mutex>

namespace tessarin {

namespace {

// Progress of a move reaches the window at most four times a second, plus the first and last report.
constexpr qint64 progressInterval = 250;

// One kind of error gets its own wording here; the others are shown as they describe themselves.
QString moveFailureReason(const LibraryLocation::MoveError& error) {
    return error.kind() == LibraryLocation::MoveError::Case::inside
               ? QStringLiteral("A library cannot be moved into a folder inside itself.")
               : error.description();
}

// The trash and the frames each have their own try, so a trash that cannot be emptied neither
// keeps the frames from being repaired nor stops the opening. Call it only for a library that can
// be written to.
void tidyAtOpening(const TessarinLibrary& library, const QDateTime& now) {
    try {
        purgeTrash(library, now);
    } catch (const std::exception& error) {
        // An old trash that cannot be emptied now is emptied at a later start.
        qCWarning(uiLog) << "The library's trash could not be emptied:" << error.what();
    }
    try {
        repairStrayFrames(library.catalog());
    } catch (const std::exception& error) {
        // Boxes left with a stray frame are repaired at a later start.
        qCWarning(uiLog) << "The object boxes' frames could not be repaired:" << error.what();
    }
    renewEarlierSilhouettes(library);
}

} // namespace

QMap<QString, QString> Session::processEnvironment() {
    return ProcessEnvironment::variables();
}

Session::Session(UserDefaults& defaults, QMap<QString, QString> environment, ClaimLibrary claim,
                 QObject* parent)
    : QObject(parent), defaults_(defaults), environment_(std::move(environment)), claim_(std::move(claim)) {
    // A library pinned by the environment leaves a queued move queued for a run without the pin.
    if (!LibraryLocation::environmentRoot(environment_)) {
        if (const auto move = LibraryLocation::pendingMove(defaults_)) {
            startMove(*move);
            // The library must not be opened while its files are being moved; the move's
            // completion calls open() instead.
            return;
        }
    }
    // No move was tried, so no notice speaks of one. The changed() emitted in here comes before a
    // caller can connect to it, so whoever makes a Session reads model() and failure() once
    // afterwards.
    open(std::nullopt);
}

Session::~Session() = default;

void Session::startMove(const LibraryLocation::PendingMove& move) {
    // Set before the work starts, so a window made right after the constructor already finds both
    // folders, at 0 of 0.
    moving_ = Moving{move.from, move.to, 0, 0};
    QPointer<QObject> self(this);
    UserDefaults* defaults = &defaults_;
    runInBackground(
        this,
        [this, self, defaults] {
            // These three are shared by the progress calls and live until the move returns. The
            // lock makes the check and the restart one step, should reports come from more than
            // one thread.
            std::mutex lock;
            QElapsedTimer sinceReport;
            bool reported = false;
            return LibraryLocation::performPendingMove(*defaults, [&](qint64 done, qint64 total) {
                {
                    std::lock_guard guard(lock);
                    // The last report is let through however soon it comes, so the progress does
                    // not stop short of the total. With reports at 0, 100 and 260 ms, the first
                    // passes, the second is dropped and the third passes, as 260 is more than 250.
                    if (done != total && reported && sinceReport.elapsed() <= progressInterval)
                        return;
                    reported = true;
                    sinceReport.restart();
                }
                // Outside the lock, which guards just the decision to report.
                handBack(self, nullptr, [this, done, total] { reportProgress(done, total); });
            });
        },
        [this](std::optional<LibraryLocation::MoveResult> outcome) {
            // Cleared before open(), so that the changed() emitted there no longer shows a move.
            moving_.reset();
            open(outcome);
        });
}

void Session::reportProgress(qint64 done, qint64 total) {
    // A report still under way when the move ended finds moving_ empty and is dropped.
    if (!moving_)
        return;
    moving_->done = done;
    moving_->total = total;
    emit changed();
}

void Session::open(const std::optional<LibraryLocation::MoveResult>& moved) {
    std::optional<QString> missing;
    if (LibraryLocation::chosenIsMissing(environment_, defaults_))
        missing = LibraryLocation::chosenRoot(defaults_);
    const QString root = LibraryLocation::root(environment_, defaults_);

    std::shared_ptr<TessarinLibrary> library;
    try {
        // Claimed before the library is touched. A claim that throws ends in the same failure as
        // an opening that does.
        if (claim_)
            claim_(root);
        library = TessarinLibrary::open(root, false);
    } catch (const std::exception& error) {
        // A failed opening leaves no model behind, so model() and failure() are not both set.
        delete model_;
        model_ = nullptr;
        failure_ = "No library at " + root + ": " + QString::fromUtf8(error.what());
        emit changed();
        return;
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const bool readOnly = library->catalog().isReadOnly();
    // A library that cannot be written to is only browsed and exported: the tidying at its opening,
    // which writes, waits for an opening that can.
    if (!readOnly)
        tidyAtOpening(*library, now);
    // Also done for a read-only library, as it stands outside the check above.
    Archive::sweepLeftovers(now);

    auto* model = makeAppModel(library, defaults_, this).release();
    model->part<WatchedFolder>().startWatching();
    model->part<CaptureModel>().startCapture(CaptureModel::endpointsFrom(environment_));
    model->part<AIAdminModel>().refreshAIAdmin();
    model->part<ArchiveModel>().refreshArchiveAccountIfSignedIn();

    // Kept beyond this block, because the notice about a missing folder may replace the one set
    // here and then has to repeat it.
    QString moveFailure;
    if (moved) {
        if (const auto* failed = std::get_if<LibraryLocation::MoveError>(&*moved)) {
            moveFailure = "The library could not be moved: " + moveFailureReason(*failed);
            Problems::shared().note(QStringLiteral("library"), moveFailure);
            model->part<NoticeModel>().setNotice(moveFailure);
        } else {
            model->part<NoticeModel>().setNotice("The library is now at " + std::get<QString>(*moved));
        }
    }
    if (missing) {
        Problems::shared().note(QStringLiteral("library"),
                                "The chosen library folder was not found: " + *missing);
        // The missing folder's notice takes the place of the move's, but a failed move still says so.
        QString notice =
            "The library folder " + *missing +
            " was not found, so the default library is open. Connect the disk and restart to use it.";
        if (!moveFailure.isEmpty())
            notice += u' ' + moveFailure;
        model->part<NoticeModel>().setNotice(notice);
    }

    if (readOnly) {
        const QString notice = Database::readOnlyRefusal(root);
        // The refusal goes in front and the earlier notice follows. With all three troubles the
        // line reads: read-only, folder not found, move failed.
        const std::optional<QString> earlier = model->part<NoticeModel>().notice();
        model->part<NoticeModel>().setNotice(earlier ? notice + u' ' + *earlier : notice);
    }

    // Published last, when its notice is complete, so that changed() is sent once with everything
    // in place.
    model_ = model;
    failure_.reset();
    emit changed();
}

} // namespace tessarin
