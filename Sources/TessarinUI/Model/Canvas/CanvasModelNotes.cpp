/*
 * Keeps two kinds of notes on the canvas and handles measuring points, piece captions and PDF
 * export. Free annotations are part of the canvas: an edit copies the vector from state_, changes
 * the copy, hands it to setAnnotations and then saves the canvas. Object notes are rows in the
 * catalogue, placed by fractions of the object's width and height, so a change writes to the
 * catalogue first and then calls loadCanvasObjectNotes. Which kind a click makes depends on
 * whether pieceUnder finds a piece there. A free annotation dropped on a piece crosses over and
 * becomes an object note.
 */
#include "TessarinCatalog/Canvas/CanvasDrawing.h"
#include "TessarinCatalog/Canvas/CanvasPDF.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QPointer>
#include <QTimer>
#include <cmath>

namespace tessarin {

namespace {

// The point turned back by the piece's turn about its centre, into the piece's unturned frame.
QPointF unturned(QPointF at, const CanvasPiece& piece) {
    // Turning by the negative angle undoes the piece's own turn. With r = 90 a point 10 below the
    // centre comes out 10 to the right of it, so callers can compare it with the plain x, y, wMm
    // and hMm rectangle.
    const QPointF c = piece.centre();
    const double a = -qDegreesToRadians(piece.r);
    return {c.x() + (at.x() - c.x()) * std::cos(a) - (at.y() - c.y()) * std::sin(a),
            c.y() + (at.y() - c.y()) * std::cos(a) + (at.x() - c.x()) * std::sin(a)};
}

// The sign is tested before the cast, since a negative int turned into size_t would become a huge
// number.
bool validIndex(const std::vector<CanvasAnnotation>& notes, int index) {
    return index >= 0 && size_t(index) < notes.size();
}

} // namespace

// The first two clicks add points and a third one clears them without starting a new pair, so the
// list holds two points at most when filled from here.
void CanvasModel::canvasMeasureClick(QPointF at) {
    std::vector<QPointF> points = state_.measurePoints;
    if (points.size() < 2)
        points.push_back(at);
    else
        points.clear();
    set(Field::measurePoints, state_.measurePoints, std::move(points));
}

std::optional<CanvasPiece> CanvasModel::pieceUnder(QPointF at) const {
    for (auto piece = state_.pieces.rbegin(); piece != state_.pieces.rend(); ++piece) {
        const QPointF q = unturned(at, *piece);
        if (q.x() >= piece->x && q.x() < piece->x + piece->wMm && q.y() >= piece->y &&
            q.y() < piece->y + piece->hMm)
            return *piece;
    }
    return std::nullopt;
}

std::optional<QPointF> CanvasModel::canvasPoint(const ObjectNote& note) const {
    for (const CanvasPiece& piece : state_.pieces) {
        if (piece.objectID != note.objectID)
            continue;
        const QPointF c = piece.centre();
        const double a = qDegreesToRadians(piece.r);
        const QPointF u(piece.x + piece.wMm * note.x - c.x(), piece.y + piece.hMm * note.y - c.y());
        return QPointF(c.x() + std::cos(a) * u.x() - std::sin(a) * u.y(),
                       c.y() + std::sin(a) * u.x() + std::cos(a) * u.y());
    }
    return std::nullopt;
}

// Turns a canvas point into shares of the piece's width and height, measured in its unturned
// frame, so a note keeps its spot when the piece is moved, turned or resized. A point found by
// pieceUnder gives values from 0 to just under 1; a point outside the piece gives values beyond
// that range.
QPointF CanvasModel::fraction(QPointF at, const CanvasPiece& piece) {
    const QPointF q = unturned(at, piece);
    return {(q.x() - piece.x) / piece.wMm, (q.y() - piece.y) / piece.hMm};
}

void CanvasModel::placeCanvasNote(QPointF at) {
    blip(at, 0);
    // Without a delay the prompt opens within this call; otherwise the marker shows first. The
    // delay is in seconds, so 0.5 becomes a 500 ms timer.
    if (notePromptDelay <= 0)
        return askForNote(at);
    QPointer<CanvasModel> self(this);
    QTimer::singleShot(int(notePromptDelay * 1000), this, [self, at] {
        if (self)
            self->askForNote(at);
    });
}

// The age in seconds sets the birth time back, so 0.5 gives a marker born 500 ms ago. The running
// number makes two markers at the same place and time differ.
void CanvasModel::blip(QPointF at, double age) {
    ++blips_;
    set(Field::blip, state_.blip,
        std::optional<CanvasBlip>(
            CanvasBlip{at, QDateTime::currentDateTimeUtc().addMSecs(qint64(-age * 1000)), blips_}));
}

// Clears only the marker with the given number, so a late call for an older marker leaves a newer
// one standing.
void CanvasModel::clearBlip(int seq) {
    if (state_.blip && state_.blip->seq == seq)
        set(Field::blip, state_.blip, std::optional<CanvasBlip>());
}

// The two prompts carry different units: fractions of the piece when one lies under the point,
// canvas millimetres when none does.
void CanvasModel::askForNote(QPointF at) {
    if (const auto under = pieceUnder(at)) {
        const QPointF f = fraction(at, *under);
        model_.part<WindowState>().setNamePrompt(NamePrompts::ObjectNoteAt{under->objectID, f.x(), f.y()});
    } else {
        model_.part<WindowState>().setNamePrompt(NamePrompts::CanvasAnnotation{at.x(), at.y()});
    }
}

void CanvasModel::addCanvasAnnotation(double x, double y, const QString& text,
                                      const std::optional<QString>& colour, bool isPublic) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // Called before the annotations change, so it sees the canvas as it was. Blank text has
    // already returned, which keeps an entry without any change from being remembered.
    rememberCanvas();
    // The colour given becomes the current note colour, and the new note takes its colour from
    // there. Without one, the note gets the colour used last.
    if (colour)
        setNoteColour(*colour);
    std::vector<CanvasAnnotation> notes = state_.annotations;
    CanvasAnnotation note;
    note.x = x;
    note.y = y;
    note.text = trimmed;
    note.color = state_.noteColour;
    if (isPublic)
        note.isPublic = true;
    notes.push_back(note);
    setAnnotations(std::move(notes));
    saveCanvas();
}

// Text that is blank after trimming removes the annotation instead of leaving an empty one; both
// outcomes are remembered and saved in the same way.
void CanvasModel::editCanvasAnnotation(int index, const QString& text) {
    if (!validIndex(state_.annotations, index))
        return;
    rememberCanvas();
    std::vector<CanvasAnnotation> notes = state_.annotations;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        notes.erase(notes.begin() + index);
    else
        notes[size_t(index)].text = trimmed;
    setAnnotations(std::move(notes));
    saveCanvas();
}

void CanvasModel::deleteCanvasAnnotation(int index) {
    if (!validIndex(state_.annotations, index))
        return;
    rememberCanvas();
    std::vector<CanvasAnnotation> notes = state_.annotations;
    notes.erase(notes.begin() + index);
    setAnnotations(std::move(notes));
    saveCanvas();
}

void CanvasModel::setCanvasAnnotationColor(int index, const QString& colour) {
    if (!validIndex(state_.annotations, index))
        return;
    rememberCanvas();
    std::vector<CanvasAnnotation> notes = state_.annotations;
    notes[size_t(index)].color = colour;
    setAnnotations(std::move(notes));
    saveCanvas();
}

// A missing flag counts as not public, so setting false on such a note returns early and remembers
// nothing. Turning the flag off stores no value rather than false, which keeps one form for notes
// that are not public.
void CanvasModel::setCanvasAnnotationPublic(int index, bool isPublic) {
    if (!validIndex(state_.annotations, index) ||
        state_.annotations[size_t(index)].isPublic.value_or(false) == isPublic)
        return;
    rememberCanvas();
    std::vector<CanvasAnnotation> notes = state_.annotations;
    notes[size_t(index)].isPublic = isPublic ? std::optional<bool>(true) : std::nullopt;
    setAnnotations(std::move(notes));
    saveCanvas();
}

// Moves the note in state_ only, neither remembering nor saving the canvas, so it can be called
// for many positions in a row. dropCanvasAnnotation saves the final one.
void CanvasModel::placeCanvasAnnotation(int index, QPointF at) {
    if (!validIndex(state_.annotations, index))
        return;
    std::vector<CanvasAnnotation> notes = state_.annotations;
    CanvasAnnotation& note = notes[size_t(index)];
    note.x = at.x();
    note.y = at.y();
    if (note.objectId)
        for (const CanvasPiece& piece : state_.pieces)
            if (piece.objectID == *note.objectId) {
                // An annotation tied to an object also keeps its offset in millimetres from the
                // piece's unturned corner. It is worked out from the new point, so x, y and dx, dy
                // describe the same spot.
                const QPointF q = unturned(at, piece);
                note.dx = q.x() - piece.x;
                note.dy = q.y() - piece.y;
                break;
            }
    setAnnotations(std::move(notes));
}

// Ends a move made with placeCanvasAnnotation. With text and a piece underneath, the note goes to
// the catalogue; in the other cases it stays a free annotation at its new place.
void CanvasModel::dropCanvasAnnotation(int index) {
    if (!validIndex(state_.annotations, index))
        return;
    // A copy, because setAnnotations below replaces the vector this element lives in.
    const CanvasAnnotation note = state_.annotations[size_t(index)];
    const auto under = pieceUnder({note.x, note.y});
    if (under && !note.text.isEmpty()) {
        try {
            const QPointF f = fraction({note.x, note.y}, *under);
            // The catalogue is written before the annotation is erased. If writing throws, the
            // erase is skipped and the note is still on the canvas.
            tessarin::addObjectNote(model_.library().catalog(), under->objectID, note.text, f.x(), f.y(),
                                    std::nullopt, false);
            std::vector<CanvasAnnotation> notes = state_.annotations;
            notes.erase(notes.begin() + index);
            setAnnotations(std::move(notes));
            loadCanvasObjectNotes();
        } catch (const std::exception& error) {
            fail(QStringLiteral("The note was not moved onto the object: "), error);
        }
    }
    // Runs on all paths past the index check, since the position changed by the move has to be
    // stored even when the note stays on the canvas.
    saveCanvas();
}

void CanvasModel::clearCanvasNotes() {
    if (state_.annotations.empty())
        return;
    rememberCanvas();
    setAnnotations({});
    saveCanvas();
}

void CanvasModel::addObjectNote(qint64 objectID, double x, double y, const QString& text,
                                const std::optional<QString>& colour, bool isPublic) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // The colour is set before the catalogue is written, so it stays the current one even if
    // saving the note fails.
    if (colour)
        setNoteColour(*colour);
    try {
        // The namespace is spelled out because the method of the same name would otherwise hide
        // the free function.
        tessarin::addObjectNote(model_.library().catalog(), objectID, trimmed, x, y, state_.noteColour,
                                isPublic);
    } catch (const std::exception& error) {
        fail(QStringLiteral("The note was not saved: "), error);
        return;
    }
    loadCanvasObjectNotes();
}

void CanvasModel::editObjectNote(qint64 noteID, const QString& text, const std::optional<QString>& colour,
                                 std::optional<bool> isPublic) {
    const QString trimmed = text.trimmed();
    // Blank text deletes the note, and so goes through the undo step made in deleteObjectNote.
    if (trimmed.isEmpty())
        return deleteObjectNote(noteID);
    try {
        updateObjectNote(model_.library().catalog(), noteID, trimmed, std::nullopt, std::nullopt, colour,
                         isPublic);
    } catch (const std::exception& error) {
        fail(QStringLiteral("The note was not saved: "), error);
        return;
    }
    loadCanvasObjectNotes();
}

void CanvasModel::deleteObjectNote(qint64 noteID) {
    std::optional<KeptRow> kept;
    try {
        kept = tessarin::deleteObjectNote(model_.library().catalog(), noteID);
    } catch (const std::exception& error) {
        fail(QStringLiteral("The note was not deleted: "), error);
        return;
    }
    // The removed row is handed to the undo model so that it can be brought back. When the
    // catalogue gives no row back there is nothing to remember.
    if (kept)
        model_.part<UndoModel>().remember({UndoStep::DeletedRows{{*kept}}});
    loadCanvasObjectNotes();
}

// Measures the new point against the piece of the note's own object, even when another piece lies
// on top. A note that is not loaded, or whose object is not on the canvas, is left alone.
void CanvasModel::placeObjectNote(qint64 noteID, QPointF at) {
    const auto note = std::find_if(state_.objectNotes.begin(), state_.objectNotes.end(),
                                   [&](const ObjectNote& each) { return each.id == noteID; });
    if (note == state_.objectNotes.end())
        return;
    const auto on = std::find_if(state_.pieces.begin(), state_.pieces.end(),
                                 [&](const CanvasPiece& piece) { return piece.objectID == note->objectID; });
    if (on == state_.pieces.end())
        return;
    const QPointF f = fraction(at, *on);
    try {
        updateObjectNote(model_.library().catalog(), noteID, std::nullopt, f.x(), f.y(), std::nullopt,
                         std::nullopt);
    } catch (const std::exception& error) {
        fail(QStringLiteral("The note was not moved: "), error);
        return;
    }
    loadCanvasObjectNotes();
}

// An argument without a value leaves that part of the caption as it is, while a blank text removes
// it. The loop does not stop at the first match, so all pieces of the object get the same caption.
void CanvasModel::setCanvasCaption(qint64 objectID, const std::optional<QString>& title,
                                   const std::optional<QString>& note,
                                   const std::optional<CanvasItem::Show>& show) {
    if (!piece(objectID))
        return;
    rememberCanvas();
    std::vector<CanvasPiece> pieces = state_.pieces;
    for (CanvasPiece& each : pieces) {
        if (each.objectID != objectID)
            continue;
        if (title) {
            const QString trimmed = title->trimmed();
            each.title = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
            // Starts from the piece's present choices so that switching the title does not lose
            // the others. A title with text is shown and a blank one is hidden.
            CanvasItem::Show choices = each.show.value_or(CanvasItem::Show{});
            choices.title = !trimmed.isEmpty();
            each.show = choices;
        }
        if (note) {
            const QString trimmed = note->trimmed();
            each.note = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
            CanvasItem::Show choices = each.show.value_or(CanvasItem::Show{});
            choices.note = !trimmed.isEmpty();
            each.show = choices;
        }
        // Comes last so that choices given outright win over those derived from the title and note
        // above.
        if (show)
            each.show = show;
    }
    setPieces(std::move(pieces));
    saveCanvas();
}

void CanvasModel::exportCanvasPDF() {
    if (state_.pieces.empty())
        return;
    model_.part<WindowState>().presentPanel(WindowState::ModelPanel::canvasPDF);
}

void CanvasModel::saveCanvasPDF(const CanvasPDFOptions& options) {
    const QString proposed = displayName(state_.name) + QStringLiteral(".pdf");
    // Without a chooser, or when it returns no path, nothing is refreshed or written.
    const std::optional<QString> path = choosePDF ? choosePDF(proposed) : std::nullopt;
    if (!path)
        return;
    refreshCanvasPieces();
    // Tested again because the refresh above may have changed the pieces.
    if (state_.pieces.empty())
        return;
    // Every piece is cut out: the silhouettes the stage has not got yet are made off the window's
    // thread before the page is written.
    std::vector<CanvasPiece> missing;
    for (const CanvasPiece& piece : state_.pieces)
        if (!state_.silhouettes.contains(piece.objectID))
            missing.push_back(piece);
    // The work gets its own copies and a shared hold on the library, so it does not read state_
    // while the canvas goes on changing. An exception comes back as text and is reported in the
    // finishing callback.
    runInBackground(
        this,
        [library = model_.sharedLibrary(), pieces = state_.pieces, known = state_.silhouettes, missing,
         options, target = *path]() -> std::optional<QString> {
            try {
                PieceSilhouettes cutouts = known;
                cutouts.merge(boardSilhouettes(*library, missing));
                tessarin::exportCanvasPDF(*library, pieces, options, target, cutouts);
                return std::nullopt;
            } catch (const std::exception& error) {
                return QString::fromUtf8(error.what());
            }
        },
        [this, target = *path](const std::optional<QString>& error) {
            if (error)
                model_.part<NoticeModel>().setFailure(QStringLiteral("The PDF was not saved: ") + *error);
            else
                notice(QStringLiteral("PDF saved at true scale → ") + target);
        });
}

} // namespace tessarin
