/*
 * Holds the open canvas in state_ and moves it between the catalog, the undo history and the
 * screen. openCanvas splits a stored layout into pieces that can be shown and items kept aside in
 * held_, and saveCanvas writes both back together. An edit calls rememberCanvas first, then
 * changes the state, then saves; undo and redo exchange the current state for a snapshot and save
 * it as well. Leaving the canvas step reads the pieces afresh and stores a preview picture.
 * Silhouettes are made on a pool thread or at once, and publishSilhouettes puts them into the
 * state.
 */
#include "TessarinUI/Model/Canvas/CanvasModel.h"

#include "TessarinCatalog/Canvas/CanvasDrawing.h"
#include "TessarinCatalog/Canvas/CanvasPieces.h"
#include "TessarinCatalog/Canvas/CanvasStore.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectPictures/Silhouette.h"
#include "TessarinCatalog/Scale/HeightMarginCatalog.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinUI/Kit/SavePanel.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QFileDialog>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <set>

namespace tessarin {

namespace {

// Makes the silhouettes one by one and leaves out a piece whose silhouette fails, so one bad
// picture does not cost the others theirs. The closing flag is read before each piece, so a model
// being destroyed waits for no long list; what was made until then is returned.
std::map<qint64, QString> silhouettesOf(const TessarinLibrary& library, const std::vector<qint64>& ids,
                                        const std::atomic<bool>& closing) {
    std::map<qint64, QString> paths;
    for (qint64 id : ids) {
        if (closing)
            break;
        try {
            if (const std::optional<QString> path = ensureSilhouette(library, id, SilhouetteSource::board))
                paths[id] = *path;
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "A piece's silhouette could not be made:" << error.what();
        }
    }
    return paths;
}

// The measured object's silhouette is cut from its preview, the picture the measure stage shows.
std::optional<QString> measuredSilhouetteOf(const TessarinLibrary& library, std::optional<qint64> id,
                                            const std::atomic<bool>& closing) {
    if (!id || closing)
        return std::nullopt;
    try {
        return ensureSilhouette(library, *id, SilhouetteSource::preview);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The measured object's silhouette could not be made:" << error.what();
        return std::nullopt;
    }
}

std::vector<qint64> objectIDsOf(const std::vector<CanvasPiece>& pieces) {
    std::vector<qint64> ids;
    for (const CanvasPiece& piece : pieces)
        ids.push_back(piece.objectID);
    return ids;
}

} // namespace

// The list is a function-local static, so the returned reference stays valid after the call.
const std::vector<QString>& CanvasModel::noteColours() {
    static const std::vector<QString> colours = {"#ff5c38", "#f5c518", "#3ddc97", "#4c8dff", "#b18cff"};
    return colours;
}

// Maps 0 to 1 onto 0 to 255, rounding half up: 0.5 gives 127.5, rounded to 128, so "#808080".
// Levels below 0 become black. Testing for less than 1 sends larger values, and NaN too, to 255,
// so the conversion to int stays in range.
QString CanvasModel::greyHex(double level) {
    const int v = level < 1 ? int(std::floor(std::max(level, 0.0) * 255 + 0.5)) : 255;
    return QString::asprintf("#%02X%02X%02X", v, v, v);
}

// Names that start with one of these two prefixes are markers kept in the catalog, not titles to
// show. Compare against the stored name, not this one: keepCanvasPreview tests the same composite
// prefix on state_.name.
QString CanvasModel::displayName(const QString& stored) {
    if (stored.startsWith(QStringLiteral("__group:")))
        return QStringLiteral("Fragments on a canvas");
    if (stored.startsWith(QStringLiteral("__composite:")))
        return QStringLiteral("Composite");
    return stored;
}

// The two file dialogs are held as function objects, so the code that asks for a path depends only
// on the result. Both turn a cancelled dialog into nullopt, so a caller does not meet an empty
// path.
CanvasModel::CanvasModel(AppModel& model) : ModelPart(model) {
    chooseBackground = []() -> std::optional<QString> {
        QFileDialog panel(nullptr, QStringLiteral("Background image"));
        panel.setFileMode(QFileDialog::ExistingFile);
        panel.setLabelText(QFileDialog::Accept, QStringLiteral("Use as Background"));
        panel.setNameFilter(
            QStringLiteral("Pictures (*.jpg *.jpeg *.png *.tif *.tiff *.webp *.heic *.heif *.gif *.bmp)"));
        if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
            return std::nullopt;
        return panel.selectedFiles().front();
    };
    choosePDF = [](const QString& proposed) -> std::optional<QString> {
        const QString path = askSavePath(nullptr, QStringLiteral("Save canvas as PDF"), proposed,
                                         QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
}

// The flag is shared with the silhouette job, which holds its own pointer to it. The job can
// therefore still read the flag after this model is gone, and stops before its next piece.
CanvasModel::~CanvasModel() {
    *closing_ = true;
}

// The window's signal names only the field that changed, so the step before it has to be
// remembered here. lastStep_ is set before connecting; otherwise the first change would be
// compared with a step the window was not in.
void CanvasModel::subscribe() {
    WindowState& window = model_.part<WindowState>();
    lastStep_ = window.step();
    connect(&window, &WindowState::changed, this, [this, &window](WindowState::Field field) {
        if (field != WindowState::Field::step)
            return;
        // Taken before lastStep_ is overwritten, as stepChanged needs both ends of the move.
        const Step from = lastStep_;
        lastStep_ = window.step();
        stepChanged(from, lastStep_);
    });
}

void CanvasModel::start() {
    reloadCards();
}

// Leaving the canvases keeps a preview of the open one. Arriving reads its pieces again, because
// sizes and scales may have been changed in another step, or lists the cards when no canvas is
// open.
void CanvasModel::stepChanged(Step from, Step to) {
    if (from == Step::canvases && to != Step::canvases)
        keepCanvasPreview();
    if (to == Step::canvases && from != Step::canvases) {
        if (state_.openCanvasID)
            refreshCanvasPieces();
        else
            reloadCards();
    }
}

// Worked out from the cards, sort and filter at each call, so there is no arranged copy to keep in
// step.
std::vector<CanvasCard> CanvasModel::arrangedCanvases() const {
    return arrange(state_.cards, state_.sort, state_.filter);
}

// The rectangle around the pieces and the background together, or whichever of them exists;
// nullopt on a canvas with neither, so a caller has to handle having nothing to fit.
std::optional<QRectF> CanvasModel::fitExtent() const {
    std::optional<QRectF> all = extent(state_.pieces);
    if (state_.background) {
        const QRectF frame = state_.background->rect();
        all = all ? all->united(frame) : frame;
    }
    return all;
}

void CanvasModel::fail(const QString& leadIn, const std::exception& error) {
    model_.part<NoticeModel>().setFailure(leadIn + QString::fromUtf8(error.what()));
}

void CanvasModel::notice(const QString& text) {
    model_.part<NoticeModel>().setNotice(text);
}

void CanvasModel::reloadCards() {
    std::vector<CanvasCard> cards;
    try {
        cards = canvasCards(model_.library().catalog());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The canvases could not be listed:" << error.what();
    }
    set(Field::cards, state_.cards, std::move(cards));
}

// Stores the pieces and reads their sizes and margins from the catalog only when something those
// depend on has changed.
void CanvasModel::setPieces(std::vector<CanvasPiece> pieces) {
    if (!set(Field::pieces, state_.pieces, std::move(pieces)))
        return;
    // The key holds object, width, height and object box width, but not position or angle.
    // Dragging a piece from x 10 to x 40 thus leaves the key equal and costs no catalog reads,
    // while a new scale changes it. Seventeen significant digits tell any two different doubles
    // apart.
    std::vector<QString> key;
    for (const CanvasPiece& piece : state_.pieces)
        key.push_back(QStringLiteral("%1:%2:%3:%4")
                          .arg(piece.objectID)
                          .arg(piece.wMm, 0, 'g', 17)
                          .arg(piece.hMm, 0, 'g', 17)
                          .arg(piece.objectBox ? piece.objectBox->width() : 0, 0, 'g', 17));
    if (key == marginKey_)
        return;
    // Stored before the reads, so a piece whose read fails is not tried again until the key
    // changes.
    marginKey_ = std::move(key);
    std::map<qint64, HeightMargin> margins, measureMargins;
    std::map<qint64, ObjectSizeMm> sizes;
    const Catalog& catalog = model_.library().catalog();
    // A value that is missing or cannot be read leaves no entry in its map, so look-ups by object
    // id must allow for absence.
    for (const CanvasPiece& piece : state_.pieces) {
        try {
            if (auto size = objectSizeMm(catalog, piece.objectID))
                sizes[piece.objectID] = *size;
            if (auto margin = heightMargin(catalog, piece.objectID))
                margins[piece.objectID] = *margin;
            if (auto margin = measurementMargin(catalog, piece.objectID))
                measureMargins[piece.objectID] = *margin;
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "A piece's size or margin could not be read:" << error.what();
        }
    }
    // The compound assignment does not short-circuit, so all three maps are stored even when the
    // first has changed.
    bool changedAny = set(Field::margins, state_.margins, std::move(margins));
    changedAny |= set(Field::margins, state_.measureMargins, std::move(measureMargins));
    changedAny |= set(Field::margins, state_.sizes, std::move(sizes));
    (void)changedAny;
}

void CanvasModel::setAnnotations(std::vector<CanvasAnnotation> annotations) {
    set(Field::annotations, state_.annotations, std::move(annotations));
}

void CanvasModel::setBackground(std::optional<CanvasBackground> background) {
    set(Field::background, state_.background, std::move(background));
}

void CanvasModel::setSelection(std::optional<qint64> id) {
    set(Field::selection, state_.selection, id);
}

void CanvasModel::setHistoryFlags() {
    bool changedAny = set(Field::history, state_.canUndo, !undoStack_.empty());
    changedAny |= set(Field::history, state_.canRedo, !redoStack_.empty());
    (void)changedAny;
}

// Reads the canvas completely before it replaces any of the open one, so a canvas that is missing
// or cannot be read leaves the former one open. The ids in adding are laid out together with the
// stored items; the last part then counts what was really added, makes that one undo step and
// saves.
void CanvasModel::openCanvas(qint64 id, const std::vector<qint64>& adding) {
    if (state_.openCanvasID && *state_.openCanvasID != id)
        keepCanvasPreview();
    std::optional<StoredCanvas> stored;
    CanvasPieces made;
    try {
        stored = canvas(model_.library().catalog(), id);
        if (!stored) {
            model_.part<NoticeModel>().setFailure(QStringLiteral("Canvas not found"));
            return;
        }
        made = canvasPieces(model_.library(), stored->layout, adding);
    } catch (const std::exception& error) {
        fail(QStringLiteral("The canvas could not be opened: "), error);
        return;
    }
    std::set<qint64> onCanvas;
    for (const CanvasPiece& piece : made.pieces)
        onCanvas.insert(piece.objectID);
    // Stored items for which no piece could be made are set aside in held. They are not shown, but
    // saveCanvas writes them back; without this, the next save would delete them from the layout.
    std::set<qint64> storedIDs;
    std::vector<CanvasItem> held;
    for (const CanvasItem& item : stored->layout.items) {
        storedIDs.insert(item.objectId);
        if (!onCanvas.count(item.objectId))
            held.push_back(item);
    }

    set(Field::open, state_.openCanvasID, std::optional<qint64>(id));
    set(Field::blip, state_.blip, std::optional<CanvasBlip>());
    set(Field::open, state_.name, stored->name);
    setPieces(made.pieces);
    setAnnotations(stored->layout.annotations.value_or(std::vector<CanvasAnnotation>{}));
    setBackground(stored->layout.background);
    held_ = std::move(held);
    set(Field::skipped, state_.skipped, made.skipped);
    setSelection(std::nullopt);
    set(Field::viewport, state_.viewport, std::optional<CanvasViewport>());
    set(Field::measurePoints, state_.measurePoints, std::vector<QPointF>());
    set(Field::rulerOrigin, state_.rulerOrigin, QPointF());
    loadCanvasObjectNotes();
    set(Field::silhouettes, state_.silhouettes, std::map<qint64, QString>());
    prepareSilhouettes(false);
    // Snapshots carry no canvas id, so those of the former canvas must go, or an undo would write
    // its pieces into this one. This comes before the change of step, whose handler may read the
    // pieces in both stacks again.
    undoStack_.clear();
    redoStack_.clear();
    setHistoryFlags();
    if (model_.part<WindowState>().step() != Step::canvases)
        model_.part<WindowState>().setStep(Step::canvases);
    try {
        touchCanvas(model_.library().catalog(), id);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The canvas's opening time was not noted:" << error.what();
    }
    // A canvas made just now is not among the listed ones yet: the sidebar and the card menu list it at once.
    if (std::none_of(state_.cards.begin(), state_.cards.end(),
                     [id](const CanvasCard& card) { return card.id == id; }))
        reloadCards();
    if (adding.empty())
        return;

    // The pieces that were already stored form the state to return to, so undoing takes the added
    // ones off again. For example, with 4 stored and 4, 5 and 6 asked for, where 6 has no scale,
    // added is 1 for object 5 and missing is 1 for object 6; object 4 counts as neither.
    std::vector<CanvasPiece> before;
    int added = 0;
    for (const CanvasPiece& piece : state_.pieces) {
        if (storedIDs.count(piece.objectID))
            before.push_back(piece);
        else
            ++added;
    }
    int missing = 0;
    for (qint64 objectID : adding)
        if (!storedIDs.count(objectID) && !onCanvas.count(objectID))
            ++missing;
    if (added == 0) {
        notice(QStringLiteral(
            "Nothing added — an object needs a scale set in Measure before it can stand at true size"));
        return;
    }
    // Pushed by hand because rememberCanvas would record the current pieces, in which the
    // additions are already present.
    undoStack_.push_back({std::move(before), state_.annotations, state_.background});
    setHistoryFlags();
    saveCanvas();
    QString text = QString::number(added) + QStringLiteral(" added to “") + displayName(stored->name) +
                   QStringLiteral("”");
    if (missing > 0)
        text +=
            QStringLiteral(" · ") + QString::number(missing) + QStringLiteral(" without a scale left out");
    notice(text);
}

// The preview comes first, as it needs the open id and the pieces. The id is then cleared before
// the pieces are emptied, so a save set off in between finds no open canvas and cannot store an
// empty layout over it.
void CanvasModel::closeCanvas() {
    keepCanvasPreview();
    set(Field::open, state_.openCanvasID, std::optional<qint64>());
    setPieces({});
    setAnnotations({});
    held_.clear();
    setSelection(std::nullopt);
    reloadCards();
}

// Closing comes before the change of step, so the step's handler finds no canvas open and lists
// the cards.
void CanvasModel::showCanvases() {
    closeCanvas();
    model_.part<WindowState>().setStep(Step::canvases);
    reloadCards();
}

// Writes the whole layout each time: with three pieces shown and two items held, five items are
// stored, the held ones last. Does nothing without an open canvas. After a failed write the state
// in memory stays as edited, and the cards are not reloaded.
void CanvasModel::saveCanvas() {
    if (!state_.openCanvasID)
        return;
    CanvasLayout layout;
    for (const CanvasPiece& piece : state_.pieces)
        layout.items.push_back(piece.item());
    layout.items.insert(layout.items.end(), held_.begin(), held_.end());
    layout.annotations = state_.annotations;
    layout.background = state_.background;
    try {
        updateCanvas(model_.library().catalog(), *state_.openCanvasID, layout);
    } catch (const std::exception& error) {
        fail(QStringLiteral("The canvas was not saved: "), error);
        return;
    }
    reloadCards();
}

// Call this before changing the canvas, since it records the state as it stands. Beyond
// historyLimit the oldest snapshot is dropped. The redo stack is cleared because its snapshots
// followed on from a state that the new edit leaves behind.
void CanvasModel::rememberCanvas() {
    undoStack_.push_back({state_.pieces, state_.annotations, state_.background});
    if (undoStack_.size() > size_t(historyLimit))
        undoStack_.erase(undoStack_.begin());
    redoStack_.clear();
    setHistoryFlags();
}

// Exchanges the current state for the latest snapshot: after an edit from A to B, undoing shows A
// and puts B on the redo stack. The result is saved, so the catalog follows the undo.
void CanvasModel::undoCanvas() {
    if (undoStack_.empty()) {
        setHistoryFlags();
        return;
    }
    Snapshot back = std::move(undoStack_.back());
    undoStack_.pop_back();
    // The current state has to be recorded before the setters below replace it.
    redoStack_.push_back({state_.pieces, state_.annotations, state_.background});
    setHistoryFlags();
    setPieces(std::move(back.pieces));
    setAnnotations(std::move(back.annotations));
    setBackground(std::move(back.background));
    // The selected piece may not exist in the restored state.
    setSelection(std::nullopt);
    saveCanvas();
}

// The mirror of undoCanvas: the current state goes to the undo stack and the latest redo snapshot
// takes its place.
void CanvasModel::redoCanvas() {
    if (redoStack_.empty()) {
        setHistoryFlags();
        return;
    }
    Snapshot forward = std::move(redoStack_.back());
    redoStack_.pop_back();
    undoStack_.push_back({state_.pieces, state_.annotations, state_.background});
    setHistoryFlags();
    setPieces(std::move(forward.pieces));
    setAnnotations(std::move(forward.annotations));
    setBackground(std::move(forward.background));
    setSelection(std::nullopt);
    saveCanvas();
}

// The pieces are read again first, so the picture shows the objects as they now are. That can take
// pieces off the canvas, which is why emptiness is tested after it. An empty canvas gets no new
// picture, nor does one whose stored name marks it as a composite.
void CanvasModel::keepCanvasPreview() {
    if (!state_.openCanvasID)
        return;
    refreshCanvasPieces();
    if (!state_.openCanvasID || state_.pieces.empty() ||
        state_.name.startsWith(QStringLiteral("__composite:")))
        return;
    const qint64 id = *state_.openCanvasID;
    try {
        saveCanvasPreview(model_.library(), id, state_.pieces);
    } catch (const std::exception& error) {
        fail(QStringLiteral("The canvas's picture was not kept: "), error);
        return;
    }
    // The path depends only on the canvas id, for example derivatives/board_7_preview.jpg for
    // canvas 7, so the cache would go on showing the earlier picture under the same path.
    model_.pictures().forget(resolveStoredPath(model_.library().root(),
                                               QStringLiteral("derivatives/board_%1_preview.jpg").arg(id)));
}

// Brings the pieces up to date with the library, in the snapshots as well as on the canvas;
// otherwise an undo would bring back a piece with its former size. Pieces that can no longer be
// shown leave the canvas, are kept in held_ and are named in a notice.
void CanvasModel::refreshCanvasPieces() {
    if (!state_.openCanvasID)
        return;
    std::vector<qint64> ids = objectIDsOf(state_.pieces);
    for (const auto* stack : {&undoStack_, &redoStack_})
        for (const Snapshot& snapshot : *stack)
            for (const CanvasPiece& piece : snapshot.pieces)
                ids.push_back(piece.objectID);
    if (ids.empty())
        return;
    std::map<qint64, CanvasPiece> fresh;
    try {
        fresh = freshPieces(model_.library(), ids);
    } catch (const std::exception& error) {
        fail(QStringLiteral("The canvas's objects could not be read again: "), error);
        return;
    }
    RefreshedPieces now = refreshed(state_.pieces, fresh);
    // Only the refreshed pieces are used here. What a snapshot drops is neither held nor
    // announced; that happens for the pieces of the current state alone.
    for (auto* stack : {&undoStack_, &redoStack_})
        for (Snapshot& snapshot : *stack)
            snapshot.pieces = refreshed(snapshot.pieces, fresh).pieces;
    if (now.pieces != state_.pieces)
        setPieces(now.pieces);
    setHistoryFlags();
    if (now.dropped.empty())
        return;
    QStringList names;
    for (const CanvasPiece& piece : now.dropped) {
        // Held like the items that could not be shown on opening, so the next save still stores
        // the object's place.
        held_.push_back(piece.item());
        names << piece.filename;
        if (state_.selection == piece.objectID)
            setSelection(std::nullopt);
    }
    set(Field::skipped, state_.skipped, state_.skipped + int(now.dropped.size()));
    loadCanvasObjectNotes();
    notice(QStringLiteral("No longer on the canvas — no valid scale, or in the trash: ") + names.join(", "));
}

// With now set, the work is done on the calling thread and published before returning; otherwise
// it goes to the pool and is published on the main thread later.
void CanvasModel::prepareSilhouettes(bool now) {
    const std::vector<qint64> ids = objectIDsOf(state_.pieces);
    // The measured object counts only while the measure tab is on screen; in other cases no
    // silhouette is made for it.
    const bool measureShown = model_.part<WindowState>().step() == Step::edit &&
                              model_.part<EditModel>().edit().editTab == EditTab::measure;
    const std::optional<qint64> measured =
        measureShown ? model_.part<SortModel>().grid().openObject : std::nullopt;
    // Captures plain copies and takes the library and the flag as arguments, so the same work runs
    // on either thread without touching the model's state.
    const auto work = [ids, measured](const TessarinLibrary& library, const std::atomic<bool>& closing) {
        return Silhouettes{silhouettesOf(library, ids, closing),
                           measuredSilhouetteOf(library, measured, closing)};
    };
    if (now) {
        // Drops a job still under way, whose older result would otherwise come in later and
        // replace this one.
        if (silhouettesJob_)
            silhouettesJob_->dropped = true;
        publishSilhouettes(work(model_.library(), *closing_));
        return;
    }
    // The job shares ownership of the library, which therefore stays alive until the work is done.
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this, silhouettesJob_, [library, work, closing = closing_] { return work(*library, *closing); },
        [this](Silhouettes made) { publishSilhouettes(std::move(made)); });
}

void CanvasModel::publishSilhouettes(Silhouettes made) {
    // A silhouette made again keeps its name, so the cached copy must go.
    const QString root = model_.library().root();
    for (const auto& [id, path] : made.pieces)
        model_.pictures().forget(resolveStoredPath(root, path));
    if (made.measured)
        model_.pictures().forget(resolveStoredPath(root, *made.measured));
    set(Field::silhouettes, state_.silhouettes, std::move(made.pieces));
    // Passed on even when empty, as it is when the measure tab is not shown.
    model_.part<MeasureModel>().setMeasureSilhouette(made.measured);
}

// Gathers the notes in the order of the pieces. An object whose notes cannot be read is logged and
// skipped, and the others still show theirs.
void CanvasModel::loadCanvasObjectNotes() {
    std::vector<ObjectNote> notes;
    for (const CanvasPiece& piece : state_.pieces) {
        try {
            const std::vector<ObjectNote> own = objectNotes(model_.library().catalog(), piece.objectID);
            notes.insert(notes.end(), own.begin(), own.end());
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "An object's notes could not be read for the canvas:" << error.what();
        }
    }
    set(Field::objectNotes, state_.objectNotes, std::move(notes));
}

// Moves the notes attached to an object along with its piece. The offset dx, dy is measured from
// the piece's corner as if it were not turned, and the point is then turned by r degrees about the
// centre. For a piece at (10, 10) with its centre at (20, 15) and r at 90, the offset (20, 5) is
// the point (30, 15), 10 to the right of the centre, and ends up at (20, 25). Nothing is saved
// here.
void CanvasModel::followAttached() {
    std::vector<CanvasAnnotation> notes = state_.annotations;
    for (CanvasAnnotation& note : notes) {
        if (!note.isAttached())
            continue;
        const CanvasPiece* on = nullptr;
        for (const CanvasPiece& piece : state_.pieces)
            if (piece.objectID == *note.objectId)
                on = &piece;
        // A note whose object is not among the pieces, for instance because it is held, stays
        // where it was.
        if (!on)
            continue;
        const QPointF c = on->centre();
        const QPointF u(on->x + *note.dx - c.x(), on->y + *note.dy - c.y());
        const double a = qDegreesToRadians(on->r);
        note.x = c.x() + std::cos(a) * u.x() - std::sin(a) * u.y();
        note.y = c.y() + std::sin(a) * u.x() + std::cos(a) * u.y();
    }
    setAnnotations(std::move(notes));
}

// Gallery state and plain display values.

void CanvasModel::setSort(GallerySort sort) {
    set(Field::sort, state_.sort, sort);
}
void CanvasModel::setFilter(GalleryFilter filter) {
    set(Field::filter, state_.filter, std::move(filter));
}
void CanvasModel::setViewport(std::optional<CanvasViewport> viewport) {
    set(Field::viewport, state_.viewport, viewport);
}
void CanvasModel::setToDelete(std::optional<CanvasRef> canvas) {
    set(Field::toDelete, state_.toDelete, std::move(canvas));
}
void CanvasModel::setBackgroundOpacityAt(std::optional<QPointF> at) {
    set(Field::backgroundOpacityAt, state_.backgroundOpacityAt, at);
}
// The display switches share one field, so a listener learns that one of them changed, but not
// which.
void CanvasModel::setGrid(bool on) {
    set(Field::display, state_.grid, on);
}
void CanvasModel::setRulers(bool on) {
    set(Field::display, state_.rulers, on);
}
void CanvasModel::setGreyLevel(double level) {
    set(Field::display, state_.greyLevel, level);
}
void CanvasModel::setLabels(bool on) {
    set(Field::display, state_.labels, on);
}
void CanvasModel::setMarginBands(bool on) {
    set(Field::display, state_.marginBands, on);
}
void CanvasModel::setNotesPanel(bool open) {
    set(Field::display, state_.notesPanel, open);
}
void CanvasModel::setNoteColour(const QString& colour) {
    set(Field::display, state_.noteColour, colour);
}
void CanvasModel::setRulerOrigin(QPointF origin) {
    set(Field::rulerOrigin, state_.rulerOrigin, origin);
}
void CanvasModel::setClearNotesAsk(bool ask) {
    set(Field::clearNotesAsk, state_.clearNotesAsk, ask);
}
void CanvasModel::setAutoEverythingAsk(bool ask) {
    set(Field::autoEverything, state_.autoEverythingAsk, ask);
}
void CanvasModel::setResetEverythingAsk(bool ask) {
    set(Field::autoEverything, state_.resetEverythingAsk, ask);
}
void CanvasModel::setAutoEverythingRunning(bool running) {
    set(Field::autoEverything, state_.autoEverythingRunning, running);
}

// Measuring and placing notes exclude each other. Turning measuring on ends placing, and turning
// it off discards the points measured so far.
void CanvasModel::setMeasuring(bool on) {
    set(Field::display, state_.measuring, on);
    if (on)
        set(Field::display, state_.placing, false);
    else
        set(Field::measurePoints, state_.measurePoints, std::vector<QPointF>());
}

// Turning placing on ends measuring through setMeasuring, so the measured points go too; turning
// it off leaves measuring alone.
void CanvasModel::setPlacing(bool on) {
    set(Field::display, state_.placing, on);
    if (on)
        setMeasuring(false);
}

// Showing the notes ends measuring, hiding them ends placing, and the panel follows in both cases.
// A call that changes nothing returns early, so a panel opened or closed on its own through
// setNotesPanel stays as it is.
void CanvasModel::setNotesShown(bool shown) {
    if (!set(Field::display, state_.notesShown, shown))
        return;
    if (shown)
        setMeasuring(false);
    else
        setPlacing(false);
    setNotesPanel(shown);
}

// The level goes to greyCard only on the change from off to on, so a repeated call does not
// overwrite a level set since.
void CanvasModel::setGrey(bool on) {
    const bool was = state_.grey;
    set(Field::display, state_.grey, on);
    if (on && !was)
        setGreyLevel(greyCard);
}

} // namespace tessarin
