/*
 * Edits the pieces and background of the open canvas, and makes, changes or deletes whole canvases
 * in the catalog. An undoable edit runs in three steps: rememberCanvas before the change, a
 * changed copy handed to a setter such as setPieces or setBackground, then saveCanvas. Dragging
 * spreads these steps over several calls, with beginCanvasEdit and endCanvasEdit around the moves.
 * Changes to a stored canvas go straight to the catalog instead, turn exceptions into a failure
 * message, and reload the cards once the write succeeds.
 */
#include "TessarinCatalog/Canvas/CanvasBackgroundImport.h"
#include "TessarinCatalog/Canvas/CanvasStore.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <algorithm>

namespace tessarin {

// The pointer reaches into state_.pieces, so it must not be kept across a call that replaces that
// vector. Null means the object has no piece on the canvas.
CanvasPiece* CanvasModel::piece(qint64 objectID) {
    for (CanvasPiece& each : state_.pieces)
        if (each.objectID == objectID)
            return &each;
    return nullptr;
}

void CanvasModel::selectCanvasPiece(std::optional<qint64> objectID) {
    setSelection(objectID);
    if (!objectID)
        return;
    std::vector<CanvasPiece> pieces = state_.pieces;
    const auto found = std::find_if(pieces.begin(), pieces.end(),
                                    [&](const CanvasPiece& piece) { return piece.objectID == *objectID; });
    if (found == pieces.end())
        return;
    // The last piece is drawn on top, so the chosen one moves to the end while the others keep
    // their order: picking B in A B C D gives A C D B. No history step or save is made here.
    std::rotate(found, found + 1, pieces.end());
    setPieces(std::move(pieces));
}

void CanvasModel::beginCanvasEdit() {
    rememberCanvas();
}

// Takes no snapshot and does not save, so a drag that calls it 30 times between beginCanvasEdit
// and endCanvasEdit costs one undo step and one write. An object without a piece changes nothing.
void CanvasModel::placeCanvasPiece(qint64 objectID, double x, double y) {
    std::vector<CanvasPiece> pieces = state_.pieces;
    for (CanvasPiece& piece : pieces)
        if (piece.objectID == objectID) {
            piece.x = x;
            piece.y = y;
            // The move empties the vector this loop is walking, so the method has to return
            // without another pass.
            setPieces(std::move(pieces));
            followAttached();
            return;
        }
}

void CanvasModel::turnCanvasPiece(qint64 objectID, double degrees) {
    std::vector<CanvasPiece> pieces = state_.pieces;
    for (CanvasPiece& piece : pieces)
        if (piece.objectID == objectID) {
            piece.r = degrees;
            setPieces(std::move(pieces));
            followAttached();
            return;
        }
}

void CanvasModel::endCanvasEdit() {
    saveCanvas();
}

void CanvasModel::resetCanvasTurn(qint64 objectID) {
    // Checked before rememberCanvas, so an object that is not on the canvas leaves no empty undo
    // step.
    if (!piece(objectID))
        return;
    rememberCanvas();
    turnCanvasPiece(objectID, 0);
    saveCanvas();
}

void CanvasModel::removeCanvasSelection() {
    if (!state_.selection)
        return;
    rememberCanvas();
    std::vector<CanvasPiece> pieces = state_.pieces;
    // The predicate reads the selection for every piece, so the selection may be cleared only
    // after this.
    std::erase_if(pieces, [&](const CanvasPiece& piece) { return piece.objectID == *state_.selection; });
    setPieces(std::move(pieces));
    setSelection(std::nullopt);
    saveCanvas();
    notice(QStringLiteral("Removed from the canvas (object stays in the catalog)"));
}

void CanvasModel::arrangeCanvas(CanvasArrangement by) {
    // A single piece has nothing to be arranged against, so neither history nor storage is
    // touched.
    if (state_.pieces.size() < 2)
        return;
    rememberCanvas();
    setPieces(arrange(state_.pieces, by));
    followAttached();
    saveCanvas();
}

void CanvasModel::pickCanvasBackground() {
    if (!state_.openCanvasID)
        return;
    const std::optional<QString> file = chooseBackground ? chooseBackground() : std::nullopt;
    if (!file)
        return;
    CanvasBackground imported;
    try {
        // The import comes before rememberCanvas: a picture that fails to load leaves the
        // background, the history and the view as they were.
        imported =
            importCanvasBackground(model_.library(), *state_.openCanvasID, *file, bodyExtent(state_.pieces));
    } catch (const std::exception& error) {
        fail(QStringLiteral("The picture could not be used as a background: "), error);
        return;
    }
    rememberCanvas();
    setBackground(imported);
    setSelection(std::nullopt);
    setViewport(std::nullopt);
    saveCanvas();
    prepareSilhouettes(false);
}

// Pass true when the caller has already taken the snapshot; a second one here would make the user
// undo twice.
void CanvasModel::removeCanvasBackground(bool remembered) {
    if (!state_.background)
        return;
    if (!remembered)
        rememberCanvas();
    setBackground(std::nullopt);
    setBackgroundOpacityAt(std::nullopt);
    saveCanvas();
}

void CanvasModel::setCanvasBackgroundOpacity(double opacity) {
    if (!state_.background)
        return;
    // Only the first change of a slider drag takes a snapshot. The flag holds until
    // endCanvasBackgroundOpacity, which saves once for the whole drag.
    if (!opacityRemembered_) {
        rememberCanvas();
        opacityRemembered_ = true;
    }
    CanvasBackground background = *state_.background;
    // Never fully transparent: 0.02 becomes 0.05, and 1.3 becomes 1.0.
    background.opacity = std::clamp(opacity, 0.05, 1.0);
    setBackground(background);
}

void CanvasModel::endCanvasBackgroundOpacity() {
    if (!opacityRemembered_)
        return;
    opacityRemembered_ = false;
    saveCanvas();
}

// Saved at once but without a snapshot, so locking adds no undo step of its own.
void CanvasModel::setCanvasBackgroundLocked(bool locked) {
    if (!state_.background)
        return;
    CanvasBackground background = *state_.background;
    background.locked = locked;
    setBackground(background);
    saveCanvas();
}

void CanvasModel::placeCanvasBackground(const QRectF& frame) {
    if (!state_.background)
        return;
    CanvasBackground background = *state_.background;
    // A frame dragged past its opposite edge has a negative size; left 100 with width -40 becomes
    // left 60 with width 40.
    const QRectF normal = frame.normalized();
    background.x = normal.left();
    background.y = normal.top();
    background.w = normal.width();
    background.h = normal.height();
    setBackground(background);
}

void CanvasModel::createCanvas(const QString& name, const std::vector<qint64>& adding) {
    qint64 id = 0;
    try {
        id = model_.library().newCanvas(name);
    } catch (const std::exception& error) {
        fail(QStringLiteral("No canvas was made: "), error);
        return;
    }
    openCanvas(id, adding);
}

void CanvasModel::addSelection(qint64 toCanvas) {
    openCanvas(toCanvas, tessarin::selectionInGridOrder(model_));
}

void CanvasModel::openGroupOnCanvas() {
    SortModel& sort = model_.part<SortModel>();
    const std::optional<qint64> groupID = sort.grid().openGroupID;
    if (!groupID || !sort.grid().groups.count(*groupID))
        return;
    // A copy, because the members are still needed after the group is closed in the grid below.
    const FragmentGroup group = sort.grid().groups.at(*groupID);
    qint64 id = 0;
    try {
        id = groupCanvas(model_.library().catalog(), *groupID);
    } catch (const std::exception& error) {
        fail(QStringLiteral("The group's canvas could not be opened: "), error);
        return;
    }
    sort.setOpenGroupID(std::nullopt);
    std::vector<qint64> members;
    for (const FragmentMember& member : group.members)
        members.push_back(member.id);
    openCanvas(id, members);
}

void CanvasModel::openAnglesOnCanvas() {
    SortModel& sort = model_.part<SortModel>();
    const std::optional<qint64> objectID = sort.sortView().openAnglesID;
    if (!objectID)
        return;
    const std::vector<AngleView> views = model_.views(*objectID);
    // Stays in the name if no view carries the object's own id. Otherwise object 7 with the file
    // a.jpg gives "Angles — a.jpg".
    QString namePart = QStringLiteral("object");
    std::vector<qint64> ids;
    for (const AngleView& view : views) {
        if (view.id == *objectID)
            namePart = view.filename;
        ids.push_back(view.id);
    }
    sort.showAngles(std::nullopt);
    createCanvas(QStringLiteral("Angles — ") + namePart, ids);
}

void CanvasModel::renameCanvas(qint64 id, const QString& name) {
    try {
        // The namespace is spelled out because the bare name would find this member function
        // instead. The name shown is then read back from the catalog, not taken from the argument.
        tessarin::renameCanvas(model_.library().catalog(), id, name);
        if (state_.openCanvasID == id)
            if (const auto stored = canvas(model_.library().catalog(), id))
                set(Field::open, state_.name, stored->name);
    } catch (const std::exception& error) {
        fail(QStringLiteral("The canvas was not renamed: "), error);
        return;
    }
    reloadCards();
}

void CanvasModel::deleteCanvas(qint64 id) {
    if (state_.openCanvasID == id) {
        set(Field::open, state_.openCanvasID, std::optional<qint64>());
        setPieces({});
    }
    try {
        tessarin::deleteCanvas(model_.library().catalog(), id);
    } catch (const std::exception& error) {
        fail(QStringLiteral("The canvas was not deleted: "), error);
        return;
    }
    reloadCards();
    notice(QStringLiteral("Canvas deleted"));
}

// Runs the write before returning, so the setters below can capture their arguments by reference.
// After a failure the cards are not reloaded.
bool CanvasModel::changeCard(const std::function<void()>& write) {
    try {
        write();
    } catch (const std::exception& error) {
        fail(QStringLiteral("The canvas could not be changed: "), error);
        return false;
    }
    reloadCards();
    return true;
}

void CanvasModel::setCanvasRating(int rating, qint64 id) {
    changeCard([&] { tessarin::setCanvasRating(model_.library().catalog(), rating, id); });
}

void CanvasModel::setCanvasFlag(std::optional<Flag> flag, qint64 id) {
    changeCard([&] { tessarin::setCanvasFlag(model_.library().catalog(), flag, id); });
}

void CanvasModel::setCanvasColorLabel(std::optional<ColorLabel> label, qint64 id) {
    changeCard([&] { tessarin::setCanvasColorLabel(model_.library().catalog(), label, id); });
}

void CanvasModel::setCanvasNote(const QString& note, qint64 id) {
    changeCard([&] { tessarin::setCanvasNote(model_.library().catalog(), note, id); });
}

void CanvasModel::setCanvasNoteVisible(bool visible, qint64 id) {
    changeCard([&] { tessarin::setCanvasNoteVisible(model_.library().catalog(), visible, id); });
}

} // namespace tessarin
