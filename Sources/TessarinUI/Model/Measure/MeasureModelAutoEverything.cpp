/*
 * Runs two operations over a whole object as single undoable acts: one reads the board, finds the
 * object, crops it and works out white balance and background, the other clears the scale, crop,
 * look and corrections and looks for the object again. Both take a snapshot, work in the
 * background on copied values and finish by remembering one undo batch and refreshing the state if
 * the object is still open. They share the autoEverythingRunning flag, so neither starts while the
 * other runs. The automatic run stores its crop and look in the finishing step, whereas the reset
 * does its writing in the background.
 */
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectPictures/Straightening.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/CropSquares.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/Picture/LargeBuffers.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QFileInfo>
#include <QPointF>
#include <QRectF>
#include <cmath>

namespace tessarin {

namespace {

// The working scale of the white balance and the background reading.
constexpr float autoWorkingScale = 0.35f;

// What undo puts back after either operation.
struct AutoSnapshot {
    // Empty only when the scale could not be read; autoBatch then leaves the scale out of the
    // undo.
    std::optional<ScaleState> scale;
    // Empty stands for no stored box as well as for one that could not be read, and the crop below
    // works the same way.
    std::optional<AutoDims> box;
    std::optional<CropSquare> crop;
    Presentation presentation;
    // The dust, mask strokes and rotation are filled in by resetEverything alone. The automatic
    // run does not change them, and autoBatch reads them only for a reset.
    std::vector<DustSpot> dust;
    std::vector<MatteStroke> matte;
    double rotation = 0;
};

// What the model holds for the open object and the catalogue holds for any other: the look being
// drafted, its dust spots, mask strokes and turn.
struct AutoWorking {
    Presentation draft;
    std::vector<DustSpot> dust;
    std::vector<MatteStroke> matte;
    double rotation = 0;
};

// Every part has a try of its own, so one that cannot be read does not cost undo the others. A
// failed part keeps its default and is logged.
AutoSnapshot takeAutoSnapshot(const Catalog& catalog, qint64 id) {
    AutoSnapshot snapshot;
    const auto logged = [](const char* what, const std::exception& error) {
        qCWarning(uiLog) << what << error.what();
    };
    try {
        snapshot.scale = scaleState(catalog, id);
    } catch (const std::exception& error) {
        logged("The scale could not be kept for undo:", error);
    }
    try {
        snapshot.box = autoDims(catalog, id);
    } catch (const std::exception& error) {
        logged("The box could not be kept for undo:", error);
    }
    try {
        snapshot.crop = crop(catalog, id);
    } catch (const std::exception& error) {
        logged("The crop could not be kept for undo:", error);
    }
    try {
        snapshot.presentation = presentation(catalog, id);
    } catch (const std::exception& error) {
        logged("The look could not be kept for undo:", error);
    }
    return snapshot;
}

// Turns too small to see are left alone: turning back remakes the preview from the original.
bool resetTurnsBack(double degrees) {
    // The sign does not matter: 0.04 degrees stays and -2 is turned back. The reset, its undo
    // batch and the announcement of new pictures all ask this about the same angle, so they agree
    // on whether a turn took place.
    return std::abs(degrees) >= 0.05;
}

// Bundles the snapshot into one step, so a single undo takes back the whole operation.
UndoStep autoBatch(qint64 id, const AutoSnapshot& snapshot, bool reset) {
    std::vector<UndoStep> steps;
    if (snapshot.scale)
        steps.push_back({UndoStep::Scale{id, *snapshot.scale}});
    // Added even when there was no box, since undo must then take away the one the operation
    // found. The crop is treated alike.
    steps.push_back({UndoStep::Box{id, snapshot.box}});
    steps.push_back({UndoStep::Crop{id, snapshot.crop}});
    steps.push_back({UndoStep::PresentationKept{id, snapshot.presentation}});
    // The automatic run leaves dust, mask strokes and turn as they are, so putting them back is
    // part of undoing a reset only.
    if (reset) {
        steps.push_back({UndoStep::DustKept{id, snapshot.dust}});
        steps.push_back({UndoStep::MatteKept{id, snapshot.matte}});
        if (resetTurnsBack(snapshot.rotation))
            steps.push_back({UndoStep::RotationKept{id, snapshot.rotation}});
    }
    return {UndoStep::Batch{std::move(steps)}};
}

// A number as the matte key writes it: always with a decimal point ("0.0", "-2.5").
QString autoKeyNumber(double value) {
    QString text = Format::trim(value);
    // Text in exponent form, such as "1e-07", is left alone. The form matters because "0" and
    // "0.0" would be two different keys.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Four ground samples in the first board window, then four beside the box; none inside the box.
std::vector<QPointF> groundSamples(const std::vector<QRectF>& windows, const std::optional<QRectF>& box) {
    // Positions are fractions of the picture's width and height, in the order they will be tried.
    // With neither a window nor a box the list is empty and no white balance is read.
    std::vector<QPointF> samples;
    const auto clamp = [](QPointF p) {
        // Keeps samples off the picture's rim: an x of -0.05 becomes 0.03.
        return QPointF(std::clamp(p.x(), 0.03, 0.97), std::clamp(p.y(), 0.03, 0.97));
    };
    if (!windows.empty()) {
        const QRectF& w = windows.front();
        // The points sit 12 percent in from the window's corners. A window starting at 0.2 and 0.5
        // wide is sampled at x 0.26 and 0.64.
        for (const auto& [f, g] : {std::pair{0.12, 0.12}, {0.88, 0.12}, {0.12, 0.88}, {0.88, 0.88}})
            samples.push_back(clamp({w.left() + f * w.width(), w.top() + g * w.height()}));
    }
    if (box) {
        // The distance grows with the box but has a floor: a width of 0.2 gives 0.12, while a
        // width of 0.04 would give 0.024 and gets 0.03.
        const double dx = std::max(0.6 * box->width(), 0.03);
        const double dy = std::max(0.6 * box->height(), 0.03);
        const QPointF c = box->center();
        for (const QPointF& p : {QPointF(box->left() - dx, c.y()), QPointF(box->right() + dx, c.y()),
                                 QPointF(c.x(), box->top() - dy), QPointF(c.x(), box->bottom() + dy)})
            samples.push_back(clamp(p));
        // Clamping can push a sample back onto the object. A box from 0.02 to 0.52 asks for a left
        // sample at -0.28, which is clamped to 0.03 and so lies inside. The box is grown a little
        // to drop samples on its very edge too, including those from the board window.
        const QRectF grown = box->adjusted(-0.01, -0.01, 0.01, 0.01);
        std::erase_if(samples, [&](const QPointF& p) { return grown.contains(p); });
    }
    return samples;
}

// What a reset could not do, each with its cause.
struct ResetOutcome {
    // Set by the first write that throws. It is kept apart from a failed search, because the
    // search is tried even after a failed write.
    std::optional<QString> failure;
    std::optional<QString> notFound;
};

// Carries the findings from the background to the finishing step. An empty optional means that
// part was not found or not worked out.
struct AutoOutcome {
    bool boardRead = false;
    std::optional<AutoDims> found;
    std::optional<CropSquare> crop;
    std::optional<CalibratedDevelop::WhiteGains> balance;
    std::optional<double> level;
    Presentation presentation;
    // What could not be read, each with its cause.
    QStringList problems;
    // The board's scale was stored, but its entry in the photograph's history was not.
    bool boardHistoryUnwritten = false;
};

// The order matters: the board is read before its windows are asked for, the box gives the crop
// and the ground samples, and the balance goes into the look from which the background is read. A
// board or object that fails is noted as a problem and the rest goes on.
AutoOutcome measureEverything(const TessarinLibrary& library, qint64 id, const QString& original,
                              std::optional<SheetModel> boardSize, ObjectShape shape, double cropFill,
                              std::optional<QSize> size, const std::optional<ReferenceCard>& card,
                              const AutoWorking& working, const std::shared_ptr<DevelopCache>& cache,
                              const std::function<bool()>& closed) {
    AutoOutcome outcome;
    try {
        // Starts as true so that only detectBoard itself can report a missing history entry.
        bool historyNoted = true;
        // Only a recipe counts as a board that was read. Another answer means no board and is not
        // listed as a problem.
        outcome.boardRead =
            std::holds_alternative<RectifyRecipe>(detectBoard(library, id, boardSize, &historyNoted, closed));
        outcome.boardHistoryUnwritten = outcome.boardRead && !historyNoted;
    } catch (const CancellationError&) {
        // The model has closed: what follows is for nobody.
        return outcome;
    } catch (const std::exception& error) {
        outcome.problems << "the board could not be read: " + QString::fromUtf8(error.what());
    }
    try {
        outcome.found = tessarin::detectObject(library, id, shape, closed);
    } catch (const CancellationError&) {
        return outcome;
    } catch (const std::exception& error) {
        outcome.problems << "the object could not be looked for: " + QString::fromUtf8(error.what());
    }
    // Asked again between the slow stages, so closing the model does not have to wait for all of
    // them.
    if (closed())
        return outcome;
    // Without a found object or a known preview size no crop is made, and a crop stored earlier
    // stays.
    if (outcome.found && size) {
        const PixelBox& b = outcome.found->bbox;
        const double W = size->width(), H = size->height();
        // The longer side of the box is to fill cropFill percent of the square. At 80 percent an
        // 800 by 400 box asks for 1000 pixels; in a 2000 by 1500 picture that fits, while a larger
        // wish would stop at the shorter side, 1500.
        const double side = std::min({std::max(b.w, b.h) / (cropFill / 100), W, H});
        // The square is centred on the box and then pushed back into the picture. With side 1000
        // in a width of 2000, a box at x 1200 and 800 wide asks for 1100 and gets 1000. The outer
        // max keeps the corner from going below zero.
        outcome.crop = CropSquare{std::max(std::min(b.x + b.w / 2 - side / 2, W - side), 0.0),
                                  std::max(std::min(b.y + b.h / 2 - side / 2, H - side), 0.0), side};
    }
    const std::vector<QRectF> windows = matteWindows(library, id);
    std::optional<QRectF> box;
    // The size is checked because it is divided by. The box turns into fractions of the picture
    // here, the same measure groundSamples uses.
    if (outcome.found && outcome.found->imgW > 0 && outcome.found->imgH > 0) {
        const AutoDims& f = *outcome.found;
        box = QRectF(f.bbox.x / f.imgW, f.bbox.y / f.imgH, f.bbox.w / f.imgW, f.bbox.h / f.imgH);
    }
    const Presentation draft = working.draft.tidied();
    // A null picture costs only the white balance: the background is still tried and the look
    // still filled in below.
    const std::shared_ptr<const LinearImage> developed =
        cache->developed(original, autoWorkingScale, working.rotation);
    if (!developed)
        outcome.problems << QStringLiteral("the original could not be developed for the white balance");
    if (developed) {
        // The ground has to be judged without the draft's own tone and colour. With gains of 1 the
        // balance found is the whole correction, which is why it later replaces the draft's gains
        // and is not multiplied onto them.
        Presentation neutral = draft;
        neutral.contrast = 0;
        neutral.standardWhite = false;
        neutral.sharpen = 0;
        neutral.saturation = 0;
        neutral.whiteRed = 1;
        neutral.whiteBlue = 1;
        const LinearImage shown =
            CalibratedDevelop::shown(DustRemoval::heal(*developed, working.dust), original, card, neutral);
        // The assignment inside the condition is meant: the first sample that gives a balance ends
        // the loop, and if none does the balance stays empty.
        for (const QPointF& sample : groundSamples(windows, box))
            if ((outcome.balance = CalibratedDevelop::whiteBalance(sample, shown)))
                break;
    }
    if (closed())
        return outcome;
    // Starts from the draft again, not from the neutral look, so contrast, sharpening and
    // saturation are kept. Without a balance the draft's gains stay as well.
    Presentation whitened = draft;
    whitened.standardWhite = true;
    if (outcome.balance) {
        whitened.whiteRed = outcome.balance->red;
        whitened.whiteBlue = outcome.balance->blue;
    }
    // Object 12 with no card and no turn gives "12-0-turn0.0"; with card 3 and a turn of -2.5 it
    // gives "12-3-turn-2.5".
    const QString matteKey = QString::number(id) + QStringLiteral("-") +
                             QString::number(card ? card->id : 0) + QStringLiteral("-turn") +
                             autoKeyNumber(working.rotation);
    // Read with the whitened look, so the level fits the balance just found. The cache goes in as
    // a bare pointer, which the shared pointer held by the caller keeps valid during the call.
    outcome.level =
        CalibratedDevelop::autoBackground({original, card, whitened, box, autoWorkingScale, cache.get(),
                                           working.dust, working.rotation, matteKey, working.matte, windows});
    outcome.presentation = whitened;
    // Rounded to hundredths: 0.4567 becomes 0.46. With no level the draft's own exposure stays.
    outcome.presentation.backgroundExposure =
        outcome.level ? std::round(*outcome.level * 100) / 100 : draft.backgroundExposure;
    return outcome;
}

// Gives both operations the corrections as the user sees them. For the open object that is what
// the edit step holds, which may be newer than the catalogue.
AutoWorking workingState(AppModel& model, std::optional<qint64> open, qint64 objectId) {
    AutoWorking working;
    if (open == objectId) {
        const EditStepState& edit = model.part<EditModel>().edit();
        // The values are matched by position, so their order must follow the fields of
        // AutoWorking.
        return {edit.presentationDraft, edit.dustSpots, edit.matteEdits, edit.rotationKept};
    }
    const Catalog& catalog = model.library().catalog();
    try {
        // The four reads share one try: if one throws, those before it are kept and the rest stay
        // at their defaults.
        working.draft = presentation(catalog, objectId);
        working.dust = dust(catalog, objectId);
        working.matte = matteEdits(catalog, objectId);
        working.rotation = rotation(catalog, objectId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The object's corrections could not be read:" << error.what();
    }
    return working;
}

} // namespace

// Prepares on the calling thread all that the run needs, sends measureEverything to the
// background, then stores and shows what it found.
void MeasureModel::autoEverything(qint64 objectId) {
    if (state_.autoEverythingRunning)
        return;
    const Catalog& catalog = model_.library().catalog();
    std::optional<QString> original;
    try {
        original = originalPath(catalog, objectId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The original's path could not be read:" << error.what();
    }
    // A path that could not be read ends here just like an original that is missing. Nothing has
    // been changed yet, so there is nothing to undo.
    if (!original) {
        model_.part<NoticeModel>().setNotice(
            QStringLiteral("Auto everything needs the original, and it cannot be reached."));
        return;
    }
    // The second value tells the two operations apart: false here, true in resetEverything.
    autoRun_ = AutoRun{objectId, false};
    set(Field::autoEverythingRunning, state_.autoEverythingRunning, true);
    // A look drafted a moment ago is part of what the run starts from, not a step of its own inside it.
    EditModel& edit = model_.part<EditModel>();
    edit.cancelPendingSaves(false);
    // Must be taken before the background work begins, because that work may already store a new
    // scale and box.
    const AutoSnapshot snapshot = takeAutoSnapshot(catalog, objectId);
    const AutoWorking working = workingState(model_, openObject(), objectId);
    std::optional<ReferenceCard> card;
    try {
        // The card is optional. Without one, or when it cannot be read, the run goes on and the
        // matte key carries 0 in its place.
        if (const auto cardId = referenceCardID(catalog, objectId))
            card = referenceCard(catalog, *cardId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The reference card could not be read:" << error.what();
    }
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    // The settings are copied before the work leaves this thread, so a change made during the run
    // does not reach it.
    const auto boardSize = state_.boardSize;
    const ObjectShape shape = state_.objectShape;
    const double fill = state_.cropFill;
    const std::optional<QSize> size = previewPixelSize(objectId);
    // The edit step's own cache: the original it already developed is not developed again.
    const std::shared_ptr<DevelopCache> cache = edit.sharedDevelopCache();
    runInBackground(
        this,
        [=, path = *original, closed = model_.closed()] {
            AutoOutcome outcome = measureEverything(*library, objectId, path, boardSize, shape, fill, size,
                                                    card, working, cache, closed);
            // Called once measureEverything has returned, when its own large pictures have already
            // been let go.
            releaseFreedMemory();
            return outcome;
        },
        [this, objectId, snapshot](AutoOutcome outcome) {
            const Catalog& catalog = model_.library().catalog();
            NoticeModel& notices = model_.part<NoticeModel>();
            // Every failure of the run is said, in one line: a later one never hides an earlier one.
            QStringList failures;
            if (!outcome.problems.isEmpty())
                failures << "Auto everything: " + outcome.problems.join(QStringLiteral("; "));
            // Stored before the flag falls: the edit step then reads and develops the new look once.
            try {
                // Written only when a new crop was made; an empty result does not clear the stored
                // one.
                if (outcome.crop)
                    setCrop(catalog, objectId, *outcome.crop);
                setPresentation(catalog, objectId, outcome.presentation, false);
            } catch (const std::exception& error) {
                failures << QStringLiteral("Auto everything was not kept: ") +
                                QString::fromUtf8(error.what());
            }
            // The board's sentence ends the line, as it ends with its full stop.
            const auto sayFailures = [&] {
                if (outcome.boardHistoryUnwritten)
                    failures << QStringLiteral("The board reading was not written into the photograph's "
                                               "history: its edits could not be read.");
                if (!failures.isEmpty())
                    notices.setFailure(failures.join(QStringLiteral("; ")));
            };
            // The edit step holds the draft of the open object alone; for another object the
            // catalogue write above is enough.
            if (openObject() == objectId)
                model_.part<EditModel>().setPresentationDraft(outcome.presentation);
            set(Field::autoEverythingRunning, state_.autoEverythingRunning, false);
            // Remembered whether or not the object is still open, and after a partial failure too,
            // since some of the changes may have been stored.
            model_.part<UndoModel>().remember(autoBatch(objectId, snapshot, false));
            // What follows refreshes the state of the open object. For another one the failures
            // are still told, but the summary is not.
            if (openObject() != objectId) {
                sayFailures();
                return;
            }
            QStringList unread;
            // Runs one read and turns a failure into an empty value with its cause noted, so the
            // box and the crop are each read whatever happens to the other.
            const auto readOr = [&](auto read) -> decltype(read()) {
                try {
                    return read();
                } catch (const std::exception& error) {
                    unread << QString::fromUtf8(error.what());
                    return {};
                }
            };
            set(Field::boardRefusal, state_.boardRefusal, std::optional<QStringList>());
            set(Field::liveBox, state_.liveBox, readOr([&] { return autoDims(catalog, objectId); }));
            set(Field::refSegment, state_.refSegment, std::optional<RefSegment>());
            set(Field::measureCrop, state_.measureCrop, readOr([&] { return crop(catalog, objectId); }));
            set(Field::cropDraft, state_.cropDraft,
                state_.measureTool == MeasureTool::crop ? state_.measureCrop : std::optional<CropSquare>());
            if (!unread.isEmpty())
                failures << QStringLiteral(
                                "Auto everything was kept, but the measure could not be read again: ") +
                                unread.join(QStringLiteral("; "));
            sayFailures();
            measureChanged(objectId);
            refreshDisplayPictures({objectId});
            // The summary is put together from what was found, for example "no board · object
            // found · cropped 1:1 · white balance red × 1.08, blue × 0.94", followed by the
            // background.
            QStringList parts{outcome.boardRead ? QStringLiteral("board read") : QStringLiteral("no board"),
                              outcome.found ? QStringLiteral("object found")
                                            : QStringLiteral("no object found")};
            if (outcome.crop)
                parts << QStringLiteral("cropped 1:1");
            parts << (outcome.balance ? QStringLiteral("white balance red × %1, blue × %2")
                                            .arg(Format::fixed(outcome.balance->red, 2),
                                                 Format::fixed(outcome.balance->blue, 2))
                                      : QStringLiteral("no light ground for a white balance"));
            // Shows the rounded exposure that was stored and not the raw level.
            parts << (outcome.level ? QStringLiteral("TESSARIN white, background ") +
                                          Format::fixed(outcome.presentation.backgroundExposure, 2) +
                                          QStringLiteral(" EV")
                                    : QStringLiteral("TESSARIN white on, no background read"));
            notices.setNotice(QStringLiteral("Auto everything: ") + parts.join(QStringLiteral(" · ")) +
                              QStringLiteral(". Ctrl+Z takes it all back."));
        });
}

// The snapshot is complete before anything is cleared; the clearing and the new search then run in
// the background, and the finishing step brings the state into line with them.
void MeasureModel::resetEverything(qint64 objectId) {
    if (state_.autoEverythingRunning)
        return;
    autoRun_ = AutoRun{objectId, true};
    set(Field::autoEverythingRunning, state_.autoEverythingRunning, true);
    // A look or turn still waiting to be kept would be stored over the reset.
    model_.part<EditModel>().cancelPendingSaves(true);
    AutoSnapshot snapshot = takeAutoSnapshot(model_.library().catalog(), objectId);
    const AutoWorking working = workingState(model_, openObject(), objectId);
    // takeAutoSnapshot does not read these three. They come from the working state, so undo brings
    // back what the user saw even if it had not been stored.
    snapshot.dust = working.dust;
    snapshot.matte = working.matte;
    snapshot.rotation = working.rotation;
    const ObjectShape shape = state_.objectShape;
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this,
        [library, objectId, shape, turn = snapshot.rotation, closed = model_.closed()] {
            ResetOutcome outcome;
            const Catalog& catalog = library->catalog();
            try {
                // The writes share one try, so the first that throws ends the list; what was reset
                // before it stays reset and the cause is told at the end.
                if (resetTurnsBack(turn))
                    setRotation(*library, objectId, 0);
                clearCalibration(catalog, objectId);
                setCrop(catalog, objectId, std::nullopt);
                setPresentation(catalog, objectId, Presentation::chartTrue(), false);
                setDust(catalog, objectId, {});
                setMatteEdits(catalog, objectId, {});
                // The box goes before the search, so a box drawn by hand does not outlive a search
                // that finds nothing.
                restoreBox(catalog, objectId, std::nullopt);
            } catch (const std::exception& error) {
                outcome.failure = QString::fromUtf8(error.what());
            }
            try {
                tessarin::detectObject(*library, objectId, shape, closed);
            } catch (const std::exception& error) {
                outcome.notFound = QString::fromUtf8(error.what());
            }
            return outcome;
        },
        [this, objectId, snapshot](ResetOutcome outcome) {
            set(Field::autoEverythingRunning, state_.autoEverythingRunning, false);
            NoticeModel& notices = model_.part<NoticeModel>();
            QStringList failures;
            if (outcome.failure)
                failures << QStringLiteral("Not everything was reset: ") + *outcome.failure;
            if (outcome.notFound)
                failures << QStringLiteral("The object could not be found again: ") + *outcome.notFound;
            if (!failures.isEmpty())
                notices.setFailure(failures.join(QStringLiteral("; ")));
            // Remembered even after a failure, because some of the writes may have gone through.
            model_.part<UndoModel>().remember(autoBatch(objectId, snapshot, true));
            refreshDisplayPictures({objectId});
            // Turned back, the preview was made anew: the stage and the outline follow it at once.
            if (resetTurnsBack(snapshot.rotation))
                model_.part<CatalogChanges>().announce({{objectId}, Change::pictures});
            if (openObject() != objectId)
                return;
            // Stays empty if the read below fails, so no box is shown instead of the one from
            // before the reset.
            std::optional<AutoDims> box;
            try {
                box = autoDims(model_.library().catalog(), objectId);
            } catch (const std::exception& error) {
                failures << QStringLiteral("The box could not be read again: ") +
                                QString::fromUtf8(error.what());
                // The whole list is set again, so the new cause stands beside the earlier ones.
                notices.setFailure(failures.join(QStringLiteral("; ")));
            }
            // The same look the background work stores, so the draft and the catalogue do not
            // differ.
            model_.part<EditModel>().setPresentationDraft(Presentation::chartTrue());
            set(Field::boardRefusal, state_.boardRefusal, std::optional<QStringList>());
            set(Field::refSegment, state_.refSegment, std::optional<RefSegment>());
            set(Field::measureImageSize, state_.measureImageSize, previewPixelSize(objectId));
            set(Field::liveBox, state_.liveBox, box);
            set(Field::measureCrop, state_.measureCrop, std::optional<CropSquare>());
            set(Field::cropDraft, state_.cropDraft, std::optional<CropSquare>());
            // Comes after the live box is set, so the silhouette is made anew for the box now
            // shown.
            remakeShownSilhouette();
            set(Field::measureZoom, state_.measureZoom, MeasureZoom{});
            measureChanged(objectId);
            notices.setNotice(
                QStringLiteral("Everything reset: no scale, no crop, shown as developed, not "
                               "turned. ") +
                (outcome.notFound ? QString() : QStringLiteral("The object was found again. ")) +
                QStringLiteral("Ctrl+Z takes it all back."));
        });
}

} // namespace tessarin
