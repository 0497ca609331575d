/*
 * Reads one object's adjustments out of the shared undo list and carries out the corrections that
 * add to it or take from it. No separate history is stored: an entry is a position in the undo
 * list, worked out again on each call. Corrections of the open object pass through the drafted
 * state and the keep functions, while undoing on a closed object writes to the catalogue directly.
 * The draft has to be set before a look or a turn is kept, because the keep functions take what is
 * drafted. Sampling a white balance and turning a closed object run in the background on copied
 * inputs, with a second function handling the result.
 */
#include "TessarinUI/Model/Edit/EditModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectPictures/Straightening.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

namespace tessarin {

namespace {

// Joins several lambdas into one visitor by inheriting the call operator of each. A lambda naming
// the exact step type wins over the generic one, so the const auto& case catches only the kinds
// not listed.
template <class... Ts> struct HistoryCases : Ts... { using Ts::operator()...; };
template <class... Ts> HistoryCases(Ts...) -> HistoryCases<Ts...>;

// The object an adjustment step is about; none for other steps.
std::optional<qint64> adjustedObject(const UndoStep& step) {
    return std::visit(
        HistoryCases{[](const UndoStep::PresentationKept& s) { return std::optional(s.object); },
                     [](const UndoStep::DustKept& s) { return std::optional(s.object); },
                     [](const UndoStep::RotationKept& s) { return std::optional(s.object); },
                     [](const UndoStep::MatteKept& s) { return std::optional(s.object); },
                     [](const UndoStep::Original& s) { return std::optional(s.object); },
                     [](const auto&) { return std::optional<qint64>(); }},
        step.kind);
}

} // namespace

// A batch is matched as soon as one of its inner steps is about the object, even when others are
// about different objects. It then shows as a single entry, whatever those steps adjusted.
std::optional<QString> EditModel::historyLabel(const UndoStep& step, qint64 objectId) {
    if (const auto* batch = std::get_if<UndoStep::Batch>(&step.kind)) {
        for (const UndoStep& inner : batch->steps)
            if (historyLabel(inner, objectId))
                return QStringLiteral("Auto everything");
        return std::nullopt;
    }
    // An empty optional is unequal to any id, so a step that is no adjustment leaves here as well
    // as one about another object.
    if (adjustedObject(step) != objectId)
        return std::nullopt;
    return std::visit(
        HistoryCases{
            [](const UndoStep::PresentationKept&) {
                return std::optional(QStringLiteral("Exposure, curve or white"));
            },
            [](const UndoStep::DustKept&) { return std::optional(QStringLiteral("Dust")); },
            [](const UndoStep::RotationKept& s) {
                // The angle is the one the step goes back to, not the one turned to: a step
                // holding 1.5 reads "Rotation (from +1.5°)".
                return std::optional(QString::asprintf("Rotation (from %+.1f°)", s.degrees));
            },
            [](const UndoStep::MatteKept&) { return std::optional(QStringLiteral("Mask correction")); },
            [](const UndoStep::Original&) { return std::optional(QStringLiteral("Reset to original")); },
            [](const auto&) { return std::optional<QString>(); }},
        step.kind);
}

// The ids are positions in the undo list as it stands now, so they hold only until a step is added
// or removed.
std::vector<EditModel::HistoryEntry> EditModel::history(qint64 objectId) const {
    const std::vector<UndoStep>& steps = model_.part<UndoModel>().undoState().undoSteps;
    std::vector<HistoryEntry> entries;
    // Counts an unsigned position down without passing below zero inside the body: three steps
    // give 2, 1, 0, and an empty list gives no pass at all.
    for (std::size_t position = steps.size(); position-- > 0;)
        if (const std::optional<QString> label = historyLabel(steps[position], objectId))
            entries.push_back({position, *label});
    return entries;
}

// Works from the end of the list down to the entry, leaving other objects' steps in place. With
// five steps, entry 2 and step 3 about another object, it takes back 4, then 2. Going downwards
// matters, because removing a step shifts only the positions above it, which are already done.
void EditModel::stepBack(std::size_t entry, qint64 objectId) {
    UndoModel& undo = model_.part<UndoModel>();
    if (entry >= undo.undoState().undoSteps.size())
        return;
    for (std::size_t position = undo.undoState().undoSteps.size(); position-- > entry;) {
        // The list is read anew on each pass because the loop itself shortens it; a position now
        // past its end is skipped instead of indexed.
        if (position >= undo.undoState().undoSteps.size() ||
            !historyLabel(undo.undoState().undoSteps[position], objectId))
            continue;
        if (const std::optional<UndoStep> step = undo.takeOut(position))
            undo.takeBack(*step);
    }
}

// The stroke takes the add or remove mode and the brush radius set at this moment. The whole list
// with the stroke appended is then kept, not the stroke alone; a stroke without points keeps
// nothing and so leaves no undo step.
void EditModel::addMatteStroke(const std::vector<QPointF>& points, qint64 objectId) {
    if (points.empty())
        return;
    MatteStroke stroke{state_.matteAdd, state_.matteBrush, {}};
    for (const QPointF& point : points)
        stroke.points.push_back({point.x(), point.y()});
    std::vector<MatteStroke> strokes = state_.matteEdits;
    strokes.push_back(std::move(stroke));
    keepMatte(strokes, objectId, true);
}

void EditModel::clearMatteEdits(qint64 objectId) {
    keepMatte({}, objectId, true);
}

void EditModel::clearWhiteBalance(qint64 objectId) {
    // Kept at once, in place of any look still waiting to be kept.
    cancelPendingSaves(false);
    // Only the delayed save was dropped, not the draft, so panel changes that were still waiting
    // are in this copy and are kept together with the cleared gains.
    Presentation draft = state_.presentationDraft;
    draft.whiteRed = 1;
    draft.whiteBlue = 1;
    setPresentationDraft(draft);
    developExposure();
    keepPresentation(objectId, std::nullopt, false);
}

// Gathers the path, card, look, turn and spots first, develops and measures in the background,
// then puts the gains into the draft. Without a path to the original nothing happens and the tool
// stays on; a card that cannot be read only means sampling without one.
void EditModel::sampleWhiteBalance(QPointF at, qint64 objectId) {
    const Catalog& catalog = model_.library().catalog();
    std::optional<QString> original;
    try {
        original = originalPath(catalog, objectId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The original's path for the white balance could not be read:" << error.what();
    }
    if (!original)
        return;
    std::optional<ReferenceCard> card;
    try {
        if (const std::optional<qint64> id = referenceCardID(catalog, objectId))
            card = referenceCard(catalog, *id);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The reference card for the white balance could not be read:" << error.what();
    }
    // Sampled on the calibrated colours alone: the look's tone and white gains are left out.
    Presentation look = state_.presentationDraft.tidied();
    look.contrast = 0;
    look.standardWhite = false;
    look.sharpen = 0;
    look.saturation = 0;
    // The measured gains replace the old ones instead of multiplying them, so they must be
    // measured on an unbalanced picture. With an old red gain of 1.20 left in, a neutral point
    // would measure about 1.00, and storing that would lose the correction.
    look.whiteRed = 1;
    look.whiteBlue = 1;
    // The kept turn, not the drafted one, because the dust spots are placed on the preview as it
    // was last turned.
    const double turn = state_.rotationKept;
    const std::vector<DustSpot> spots = state_.dustSpots;
    setWhiteBalanceTool(false);
    const QString path = model_.library().url(*original);
    // The job holds its own share of the cache, so the cache lives until the job ends even if the
    // model goes first.
    std::shared_ptr<DevelopCache> cache = developCache_;
    runInBackground(
        this, sampling_,
        [cache, path, turn, spots, card, look, at]() -> std::optional<CalibratedDevelop::WhiteGains> {
            const std::shared_ptr<const LinearImage> developed = cache->developed(path, 0.35f, turn);
            if (!developed)
                return std::nullopt;
            const LinearImage shown =
                CalibratedDevelop::shown(DustRemoval::heal(*developed, spots), path, card, look);
            return CalibratedDevelop::whiteBalance(at, shown);
        },
        [this, objectId](std::optional<CalibratedDevelop::WhiteGains> gains) {
            // Another photograph may have been opened during the run; the draft would then be that
            // one's, and the gains would land on the wrong object.
            if (!isOpen(objectId))
                return;
            NoticeModel& notices = model_.part<NoticeModel>();
            if (!gains) {
                notices.setNotice(QStringLiteral("That point is too dark to set a white balance from — click "
                                                 "something white or light grey."));
                return;
            }
            // Starts from the draft as it is now, not from the sampled look, whose contrast,
            // sharpening and saturation were zeroed. Panel changes made during the run survive
            // too.
            Presentation draft = state_.presentationDraft;
            draft.whiteRed = gains->red;
            draft.whiteBlue = gains->blue;
            setPresentationDraft(draft);
            // A balance is set on the calibrated picture, which is then what the stage shows.
            set(Field::exposureCalibrated, state_.exposureCalibrated, true);
            developExposure();
            keepPresentation(objectId, std::nullopt, false);
            notices.setNotice(
                QString::asprintf("White balance set from the point clicked: red × %.2f, blue × %.2f.",
                                  gains->red, gains->blue));
        });
}

// The spots, turn and strokes come from the open step's state, so the id must be that of the open
// object.
void EditModel::resetToOriginal(qint64 objectId) {
    const Catalog& catalog = model_.library().catalog();
    Presentation stored = Presentation::chartTrue();
    try {
        stored = presentation(catalog, objectId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The stored look could not be read:" << error.what();
    }
    const std::vector<DustSpot> spots = state_.dustSpots;
    const double turn = state_.rotationKept;
    const std::vector<MatteStroke> strokes = state_.matteEdits;
    // With nothing to reset, no undo step is added, so a second reset in a row leaves the history
    // alone.
    if (stored.isChartTrue() && spots.empty() && turn == 0 && strokes.empty())
        return;
    // A look still waiting to be kept would land over the reset.
    cancelPendingSaves(false);
    // The look is written before anything else changes: if this fails, the draft, spots, strokes
    // and turn stay as they were and no undo step is remembered.
    try {
        setPresentation(catalog, objectId, Presentation::chartTrue(), false);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(QStringLiteral("The photograph was not reset: ") +
                                              QString::fromUtf8(error.what()));
        return;
    }
    // This one step holds the look, spots, turn and strokes together. The keeps below therefore
    // pass false for remembering; otherwise one reset would need several undos.
    model_.part<UndoModel>().remember(UndoStep{UndoStep::Original{objectId, stored, spots, turn, strokes}});
    setPresentationDraft(Presentation::chartTrue());
    keepDust({}, objectId, false);
    keepMatte({}, objectId, false);
    if (turn != 0) {
        setRotationDraft(0);
        keepRotation(objectId, false);
    }
    picturesChanged(objectId);
}

// The job shares ownership of the library and reports failure as text, an empty string meaning
// success. The step is carried along only so that it can be remembered again if the turn fails.
void EditModel::turnClosedObject(const UndoStep& step, qint64 objectId, double degrees) {
    std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this,
        [library, objectId, degrees]() -> QString {
            try {
                setRotation(*library, objectId, degrees);
                return {};
            } catch (const std::exception& error) {
                return QString::fromUtf8(error.what());
            }
        },
        [this, step, objectId](const QString& error) {
            if (!error.isEmpty()) {
                model_.part<NoticeModel>().setFailure(QStringLiteral("The turn was not taken back: ") +
                                                      error);
                // The undo has already removed the step from the list, so it is put back for the
                // user to try again.
                model_.part<UndoModel>().remember(step);
                return;
            }
            picturesChanged(objectId);
            model_.part<CatalogChanges>().announce({{objectId}, Change::pictures | Change::measure});
        });
}

void EditModel::takeBackAdjustment(const UndoStep& step) {
    const Catalog& catalog = model_.library().catalog();
    std::visit(HistoryCases{[&](const UndoStep::PresentationKept& s) {
                                // The catalogue is written first: if it throws, the pending save
                                // and the draft are still untouched.
                                setPresentation(catalog, s.object, s.presentation, false);
                                if (isOpen(s.object)) {
                                    // The look waiting to be kept is the one taken back.
                                    cancelPendingSaves(false);
                                    setPresentationDraft(s.presentation);
                                }
                                picturesChanged(s.object);
                            },
                            [&](const UndoStep::DustKept& s) {
                                if (isOpen(s.object)) {
                                    keepDust(s.spots, s.object, false);
                                    return;
                                }
                                setDust(catalog, s.object, s.spots);
                                picturesChanged(s.object);
                            },
                            [&](const UndoStep::MatteKept& s) {
                                if (isOpen(s.object)) {
                                    keepMatte(s.strokes, s.object, false);
                                    return;
                                }
                                setMatteEdits(catalog, s.object, s.strokes);
                                picturesChanged(s.object);
                            },
                            [&](const UndoStep::RotationKept& s) {
                                if (isOpen(s.object)) {
                                    // keepRotation turns to the drafted angle, so the draft must
                                    // hold the old angle first.
                                    setRotationDraft(s.degrees);
                                    keepRotation(s.object, false);
                                    return;
                                }
                                turnClosedObject(step, s.object, s.degrees);
                            },
                            [&](const UndoStep::Original& s) {
                                setPresentation(catalog, s.object, s.presentation, false);
                                if (isOpen(s.object)) {
                                    setPresentationDraft(s.presentation);
                                    keepDust(s.spots, s.object, false);
                                    keepMatte(s.strokes, s.object, false);
                                    // Skips a background turn that would change nothing: undoing
                                    // the reset of an unturned photograph compares 0 with 0, while
                                    // one reset from 2° finds 0 kept and turns back to 2°.
                                    if (s.degrees != state_.rotationKept) {
                                        setRotationDraft(s.degrees);
                                        keepRotation(s.object, false);
                                    }
                                } else {
                                    setDust(catalog, s.object, s.spots);
                                    setMatteEdits(catalog, s.object, s.strokes);
                                    // The turn is put back too, so that the reset is undone whole.
                                    if (s.degrees != rotation(catalog, s.object))
                                        turnClosedObject(
                                            UndoStep{UndoStep::RotationKept{s.object, s.degrees}}, s.object,
                                            s.degrees);
                                }
                                picturesChanged(s.object);
                            },
                            [](const auto&) {}},
               step.kind);
}

} // namespace tessarin
