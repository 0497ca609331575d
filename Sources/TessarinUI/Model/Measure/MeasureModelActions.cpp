/*
 * Carries out the measuring actions on an object: entering the step, choosing a tool, finding or
 * drawing the box, setting the scale, and saving, editing or deleting measurements. Scales, boxes
 * and measurements are written to the catalogue first; when that write fails, a notice is shown
 * and no undo step is left. The search for the object runs in the background on the shared
 * library, and its result reaches the state only if the same object is still open. The two
 * take-back methods reverse what the undo steps hold, reading and writing the catalogue even for
 * an object that is no longer open.
 */
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Cutouts.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/GeometryError.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QLocale>
#include <cmath>

namespace tessarin {

namespace {

// The bytes of what() are taken as UTF-8, so a message with letters outside ASCII reaches the
// notice intact.
QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// The typed reference length in millimetres, a decimal comma read as a point; none unless the
// whole text is one number.
std::optional<double> typedMillimetres(QString text) {
    // A comma is never a thousands separator here: "12,5" becomes "12.5" and is read, while
    // "1,000.5" becomes "1.000.5", which is no number and gives none.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    // The C locale keeps the system's own number format out of it. Empty text or text after the
    // number clears ok. The range is not looked at here; setScale does that.
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

// Replaces whatever picture facts are shown with ones read now, on the calling thread, so they are
// in place before enterMeasure goes on.
void MeasureModel::readCrop(qint64 objectId) {
    // What is read here is newer than a read still on its way.
    if (picturesRead_)
        picturesRead_->dropped = true;
    // The mark has to be set before the pointer is let go: afterwards the model no longer holds
    // the read and could not tell it that its result is unwanted.
    picturesRead_.reset();
    showPictureFacts(readPictureFacts(model_.library(), objectId));
}

// Starts the step with the calibrate tool and nothing drawn, picked or being edited, then shows
// the stored box. Unfinished points or a crop draft from an earlier object do not carry over.
void MeasureModel::enterMeasure(qint64 objectId) {
    const Catalog& catalog = model_.library().catalog();
    readCrop(objectId);
    set(Field::measureTool, state_.measureTool, MeasureTool::calibrate);
    set(Field::measurePoints, state_.measurePoints, std::vector<Point>());
    set(Field::editingMeasurement, state_.editingMeasurement, std::optional<qint64>());
    set(Field::refSegment, state_.refSegment, std::optional<RefSegment>());
    set(Field::cropDraft, state_.cropDraft, std::optional<CropSquare>());
    set(Field::boardRefusal, state_.boardRefusal, std::optional<QStringList>());
    set(Field::boxLocked, state_.boxLocked, true);
    // Stays empty both when no box is stored and when reading it fails, so either case leads to
    // the search at the end.
    std::optional<AutoDims> box;
    try {
        box = autoDims(catalog, objectId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The object's box could not be read:" << error.what();
    }
    set(Field::liveBox, state_.liveBox, box);
    set(Field::measureSilhouette, state_.measureSilhouette, std::optional<QString>());
    model_.part<CanvasModel>().prepareSilhouettes(false);
    // This search comes from opening the step and not from a request of the user, so remember is
    // false and it leaves no undo step.
    if (!state_.liveBox)
        detectObject(objectId, false, state_.objectShape);
}

// Choosing a tool drops the drawn points and ends the editing of a measurement, even when it is
// the tool already in use. A picked reference segment survives that one case and is dropped on a
// real change.
void MeasureModel::selectMeasureTool(MeasureTool tool, qint64 objectId) {
    if (tool != state_.measureTool)
        set(Field::refSegment, state_.refSegment, std::optional<RefSegment>());
    set(Field::measureTool, state_.measureTool, tool);
    set(Field::measurePoints, state_.measurePoints, std::vector<Point>());
    set(Field::editingMeasurement, state_.editingMeasurement, std::optional<qint64>());
    // Left empty for tools other than crop, so leaving the crop tool throws an unsaved draft away.
    std::optional<CropSquare> draft;
    if (tool == MeasureTool::crop) {
        try {
            draft = crop(model_.library().catalog(), objectId);
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "The crop could not be read:" << error.what();
        }
        // Reached with no stored crop or with one that could not be read; both start from the
        // automatic square instead.
        if (!draft)
            draft = autoCropSquare();
    }
    set(Field::cropDraft, state_.cropDraft, draft);
}

// The corners are converted first and the size is then taken between millimetre points, not scaled
// up from a size in pixels. None means the corners could not be converted; an error is logged
// without a notice.
std::optional<Outline::Size> MeasureModel::sizeMm(qint64 objectId, const AutoDims& dims) const {
    try {
        const auto points = millimetres(model_.library().catalog(), objectId, dims.corners());
        if (!points)
            return std::nullopt;
        return Outline::size(*points);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The box could not be put in millimetres:" << error.what();
        return std::nullopt;
    }
}

// Both ends are converted before the distance is taken, as in sizeMm.
std::optional<double> MeasureModel::lengthMm(qint64 objectId, Point a, Point b) const {
    try {
        const auto points = millimetres(model_.library().catalog(), objectId, {a, b});
        // The count is checked because the two points are read by index below.
        if (!points || points->size() != 2)
            return std::nullopt;
        // The distance is in whatever unit the points have. These are millimetre points, so the
        // result is in millimetres despite the function's name.
        return Geometry::pixelDistance((*points)[0], (*points)[1]);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The length could not be put in millimetres:" << error.what();
        return std::nullopt;
    }
}

// The plain search: if it finds nothing, no carried box is put back.
void MeasureModel::detectObject(qint64 objectId, bool remember, std::optional<ObjectShape> shape) {
    searchForObject(objectId, remember, shape, false);
}

// For an object whose picture was turned: no shape is given, no undo step is left, and the box
// carried through the turn is put back if the search finds nothing.
void MeasureModel::findTurnedObject(qint64 objectId) {
    searchForObject(objectId, false, std::nullopt, true);
}

// One search runs at a time, and a call made during it is dropped, not queued. The first lambda
// works on copies and the shared library alone; the second receives the box and is the one that
// changes the state and the notices.
void MeasureModel::searchForObject(qint64 objectId, bool remember, std::optional<ObjectShape> shape,
                                   bool keepCarried) {
    if (state_.detecting)
        return;
    set(Field::detecting, state_.detecting, true);
    set(Field::boxLocked, state_.boxLocked, true);
    // Copied now, because the live box may have changed by the time the result arrives. This is
    // the box an undo step puts back.
    const std::optional<AutoDims> before = state_.liveBox;
    // Holding a shared pointer keeps the library alive for as long as the background work needs
    // it.
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this,
        [library, objectId, shape, keepCarried, closed = model_.closed()] {
            try {
                const Catalog& catalog = library->catalog();
                // Read ahead of the search, while the carried box is still known to be the stored
                // one.
                const std::optional<AutoDims> carried =
                    keepCarried ? autoDims(catalog, objectId) : std::optional<AutoDims>();
                // The namespace is spelled out because the bare name would find the member
                // function of the same name.
                std::optional<AutoDims> found = tessarin::detectObject(*library, objectId, shape, closed);
                if (!found && carried) {
                    // A turned picture can show no object where the upright one did: the box the
                    // turn carried still stands on it.
                    restoreBox(catalog, objectId, carried);
                    // Read back rather than returned as carried, so the model shows what the
                    // catalogue now holds. The result then counts as found.
                    found = autoDims(catalog, objectId);
                }
                return found;
            } catch (const CancellationError&) {
                // The model has closed: nobody waits for the box.
                return std::optional<AutoDims>();
            } catch (const std::exception& error) {
                qCWarning(uiLog) << "The object could not be found:" << error.what();
                return std::optional<AutoDims>();
            }
        },
        [this, objectId, remember, before](std::optional<AutoDims> found) {
            set(Field::detecting, state_.detecting, false);
            // The detecting flag has already fallen by here. If it stayed up for an object that is
            // no longer open, no later search could start.
            if (openObject() != objectId)
                return;
            EditModel& edit = model_.part<EditModel>();
            // On the Exposure tab the standard white is what waits for the box.
            const bool exposureShown = edit.edit().editTab == EditTab::exposure;
            if (found) {
                set(Field::liveBox, state_.liveBox, found);
                // Finding the object again lets go of its cut-outs: the silhouette shown is made anew.
                remakeShownSilhouette();
                boxChanged();
                // The step may hold no box at all; undoing it then takes the found box away again.
                if (remember)
                    model_.part<UndoModel>().remember({UndoStep::Box{objectId, before}});
                if (exposureShown) {
                    edit.developExposureAnew();
                    refreshDisplayPictures({objectId});
                }
            } else {
                // Nothing told from the ground: a box found earlier is gone, one drawn by hand stays.
                std::optional<AutoDims> now;
                try {
                    now = autoDims(model_.library().catalog(), objectId);
                } catch (const std::exception& error) {
                    qCWarning(uiLog) << "The object's box could not be read:" << error.what();
                    // With no stored box to compare, the one from before the search stands in. If
                    // the live box has not changed since, nothing is replaced and no undo step is
                    // left.
                    now = before;
                }
                if (now != state_.liveBox) {
                    set(Field::liveBox, state_.liveBox, now);
                    boxChanged();
                    if (remember)
                        model_.part<UndoModel>().remember({UndoStep::Box{objectId, before}});
                }
                if (exposureShown)
                    model_.part<NoticeModel>().setNotice(
                        QStringLiteral("No object found in this photograph, so TESSARIN white has nothing to "
                                       "whiten around."));
            }
            tick();
        });
}

// Picks the reference for the current tool and hands its pixel length to setScale. A segment lying
// on the box counts for the calibrate tool alone, and one drawn elsewhere for the line and polygon
// tools alone; a segment of the wrong kind is passed over as if none were picked.
void MeasureModel::applyScale(qint64 objectId) {
    NoticeModel& notices = model_.part<NoticeModel>();
    const std::optional<RefSegment>& segment = state_.refSegment;
    const std::vector<Point>& points = state_.measurePoints;
    switch (state_.measureTool) {
    case MeasureTool::calibrate:
        if (segment && segment->onBox) {
            setScale(objectId, Geometry::pixelDistance(segment->a, segment->b), {segment->a, segment->b},
                     QStringLiteral("segment"));
        } else if (state_.liveBox) {
            // The box as drawn, turned or upright: its longer side is the length typed, and the size
            // shown is read from the same corners.
            const std::vector<Point> corners = state_.liveBox->corners();
            // If no sides can be told from the corners, the length passed on is 0, which setScale
            // turns down as too short.
            const std::optional<BoxSidesPx> sides = calibrationBoxSides(corners);
            setScale(objectId, sides ? sides->length : 0, corners, QStringLiteral("box"));
        } else {
            notices.setFailure(QStringLiteral("Find the object or draw its box first"));
        }
        return;
    case MeasureTool::linear:
        // A picked segment goes before the drawn points. A line of exactly two points needs no
        // picking; with three or more it is unclear which stretch is meant, so the user is asked
        // to click one.
        if (segment && !segment->onBox)
            setScale(objectId, Geometry::pixelDistance(segment->a, segment->b), {segment->a, segment->b},
                     QStringLiteral("segment"));
        else if (points.size() == 2)
            setScale(objectId, Geometry::pixelDistance(points[0], points[1]), points,
                     QStringLiteral("segment"));
        else if (points.size() > 2)
            notices.setFailure(QStringLiteral("Click the segment of the line to use as the reference"));
        else
            notices.setFailure(QStringLiteral("Draw the reference segment on the photograph first"));
        return;
    case MeasureTool::polygon:
        // Unlike a line, two polygon points are not taken as the reference by themselves: an edge
        // has to be clicked.
        if (segment && !segment->onBox)
            setScale(objectId, Geometry::pixelDistance(segment->a, segment->b), {segment->a, segment->b},
                     QStringLiteral("segment"));
        else if (points.size() >= 2)
            notices.setFailure(QStringLiteral("Click the polygon edge to use as the reference"));
        else
            notices.setFailure(QStringLiteral("Draw the reference segment on the photograph first"));
        return;
    case MeasureTool::crop:
        notices.setFailure(QStringLiteral("Choose Auto, Length or Polygon to set the scale"));
        return;
    }
}

// Checks the reference, stores it and leaves an undo step. A reference of 400 pixels typed as 50
// mm stands for 8 pixels to the millimetre. The coords may be the state's own measurePoints,
// passed by reference from applyScale, so they must not be used once those points are cleared
// below.
void MeasureModel::setScale(qint64 objectId, double pixelLength, const std::vector<Point>& coords,
                            const QString& refType) {
    NoticeModel& notices = model_.part<NoticeModel>();
    if (pixelLength < 4) {
        notices.setFailure(QStringLiteral("Draw a longer reference first"));
        return;
    }
    const std::optional<double> mm = typedMillimetres(state_.refMm);
    // Written as not greater than zero so that a NaN is turned away too, since every ordered
    // comparison with it is false.
    if (!mm || !(*mm > 0)) {
        notices.setFailure(QStringLiteral("Enter the reference length in mm"));
        return;
    }
    // Zero and negative lengths have been answered above. What ends here is a positive number out
    // of range, such as 0.005 or 20000, or infinity.
    if (!std::isfinite(*mm) || *mm > 10000 || *mm < 0.01) {
        notices.setFailure(QStringLiteral("Enter a reference length between 0.01 and 10,000 mm"));
        return;
    }
    try {
        const Catalog& catalog = model_.library().catalog();
        // Has to be read before the save replaces it, as this is what undo puts back.
        const ScaleState previous = scaleState(catalog, objectId);
        saveCalibration(catalog, objectId, pixelLength, *mm, coords, refType, true);
        model_.part<UndoModel>().remember({UndoStep::Scale{objectId, previous}});
    } catch (const std::exception& error) {
        notices.setFailure(QStringLiteral("The scale was not set: ") + errorText(error));
        return;
    }
    set(Field::measurePoints, state_.measurePoints, std::vector<Point>());
    notices.setNotice(refType == QStringLiteral("box")
                          ? QStringLiteral("Scale set from the box's longest side, ") + Format::trim(*mm) +
                                QStringLiteral(" mm")
                          : QStringLiteral("Scale set from the drawn reference"));
    measureChanged(objectId);
}

void MeasureModel::resetScale() {
    set(Field::refSegment, state_.refSegment, std::optional<RefSegment>());
    set(Field::refMm, state_.refMm, QString());
}

// Saves the drawn points as a new measurement or over the one being edited. After a failure the
// points and the editing mark stay, so the user can calibrate or try again without drawing anew.
void MeasureModel::saveMeasurement(qint64 objectId) {
    NoticeModel& notices = model_.part<NoticeModel>();
    const bool polygon = state_.measureTool == MeasureTool::polygon;
    const size_t need = polygon ? 3 : 2;
    if (state_.measurePoints.size() < need) {
        notices.setFailure(QStringLiteral("Need at least ") + QString::number(need) +
                           QStringLiteral(" points"));
        return;
    }
    const QString type = polygon
                             ? (state_.smoothPolygon ? QStringLiteral("spline") : QStringLiteral("polygon"))
                             : QStringLiteral("linear");
    const Catalog& catalog = model_.library().catalog();
    // Looked up in the catalogue, not taken from the state. If the row being edited is gone by
    // now, this stays empty and the points are saved as a new measurement.
    std::optional<MeasurementRow> replaced;
    qint64 saved = 0;
    try {
        if (state_.editingMeasurement)
            for (const MeasurementRow& row : measurements(catalog, objectId))
                if (row.id == *state_.editingMeasurement)
                    replaced = row;
        // The id comes from the row that was returned, because undo later deletes by it.
        saved = replaced ? replaceMeasurement(catalog, objectId, replaced->id, type, state_.measurePoints).id
                         : tessarin::saveMeasurement(catalog, objectId, type, state_.measurePoints).id;
    } catch (const MeasurementError& error) {
        notices.setFailure(
            error.kind() == MeasurementError::Case::notMetric
                ? QStringLiteral("Not metric: calibrate this object before measuring length or "
                                 "area. Angles work without calibration.")
                : QStringLiteral("The measurement was not saved: ") + errorText(error));
        return;
    } catch (const std::exception& error) {
        notices.setFailure(QStringLiteral("The measurement was not saved: ") + errorText(error));
        return;
    }
    // Saved alone stands for a new measurement, saved with replaced for an edit, and replaced
    // alone for a deletion; takeBackMeasurement relies on this.
    model_.part<UndoModel>().remember({UndoStep::Measurement{objectId, saved, replaced}});
    set(Field::measurePoints, state_.measurePoints, std::vector<Point>());
    set(Field::editingMeasurement, state_.editingMeasurement, std::optional<qint64>());
    measureChanged(objectId);
}

// Loads a stored row back into the drawing; nothing is written until saveMeasurement. The tool is
// set directly because selectMeasureTool would clear the points and the editing mark. A type other
// than linear opens with the polygon tool.
void MeasureModel::editMeasurement(const MeasurementRow& row) {
    set(Field::measureTool, state_.measureTool,
        row.type == QStringLiteral("linear") ? MeasureTool::linear : MeasureTool::polygon);
    set(Field::smoothPolygon, state_.smoothPolygon, row.type == QStringLiteral("spline"));
    set(Field::cropDraft, state_.cropDraft, std::optional<CropSquare>());
    set(Field::measurePoints, state_.measurePoints, row.coords);
    set(Field::editingMeasurement, state_.editingMeasurement, std::optional<qint64>(row.id));
}

// Takes the whole row and not just its id, since undo needs the type and points after the row has
// gone.
void MeasureModel::deleteMeasurement(const MeasurementRow& row, qint64 objectId) {
    // An empty optional never equals a value, so this holds only when this very row is being
    // edited. Its points would otherwise stay on the photograph as an edit of a deleted row.
    if (state_.editingMeasurement == row.id) {
        set(Field::editingMeasurement, state_.editingMeasurement, std::optional<qint64>());
        set(Field::measurePoints, state_.measurePoints, std::vector<Point>());
    }
    try {
        tessarin::deleteMeasurement(model_.library().catalog(), row.id);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(QStringLiteral("The measurement was not deleted: ") +
                                              errorText(error));
        return;
    }
    model_.part<UndoModel>().remember({UndoStep::Measurement{objectId, std::nullopt, row}});
    measureChanged(objectId);
}

// The object's silhouettes are cut round its box: another box lets go of them, and the one shown
// is made anew.
void MeasureModel::letGoOfCutouts(qint64 objectId) {
    // The stored cut-outs go for whichever object is given, and before the remake, so the new
    // silhouette starts without them. The remake concerns the open object alone.
    forgetCutouts(model_.library(), objectId);
    if (openObject() == objectId)
        remakeShownSilhouette();
}

// The shared end of keepBox and drawBox. When the save succeeds but gives back no box,
// keepWhenNone decides: true leaves the live box standing, false clears it. The cut-outs, the undo
// step and the announcements follow in either case.
void MeasureModel::storeBox(qint64 objectId, const PixelBox& box,
                            const std::optional<std::vector<Point>>& quad,
                            const std::optional<AutoDims>& before, bool keepWhenNone) {
    std::optional<AutoDims> stored;
    try {
        stored = saveBox(model_.library().catalog(), objectId, box, quad);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(QStringLiteral("The box was not kept: ") + errorText(error));
        return;
    }
    if (stored || !keepWhenNone)
        set(Field::liveBox, state_.liveBox, stored);
    letGoOfCutouts(objectId);
    boxChanged();
    model_.part<UndoModel>().remember({UndoStep::Box{objectId, before}});
    measureChanged(objectId);
}

// Stores the live box after it was changed on the photograph. The caller supplies the earlier box
// because the state already holds the new one.
void MeasureModel::keepBox(qint64 objectId, const std::optional<AutoDims>& before) {
    if (!state_.liveBox)
        return;
    // A copy, because storeBox takes the box and its corners by reference and replaces the live
    // box while they are in use.
    const AutoDims dragged = *state_.liveBox;
    storeBox(objectId, dragged.bbox, dragged.quad, before, true);
}

void MeasureModel::drawBox(qint64 objectId, const PixelBox& box) {
    const std::optional<AutoDims> before = state_.liveBox; // a copy: storing the box replaces the live one
    storeBox(objectId, box, std::nullopt, before, false);
}

// Restores the catalogue first and touches the state only if the object is open. It leaves no undo
// step, and an error from the catalogue is not caught here but goes on to the caller.
void MeasureModel::takeBackBox(const UndoStep::Box& step) {
    restoreBox(model_.library().catalog(), step.object, step.before);
    letGoOfCutouts(step.object);
    if (openObject() == step.object) {
        set(Field::liveBox, state_.liveBox, autoDims(model_.library().catalog(), step.object));
        boxChanged();
    }
    measureChanged(step.object);
}

// A new measurement is deleted, an edited one is deleted and its old form saved, a deleted one is
// saved again. The old form goes in through an ordinary save, so its id need not be the one it
// had.
void MeasureModel::takeBackMeasurement(const UndoStep::Measurement& step) {
    const Catalog& catalog = model_.library().catalog();
    if (step.saved)
        tessarin::deleteMeasurement(catalog, *step.saved);
    if (step.replaced)
        tessarin::saveMeasurement(catalog, step.object, step.replaced->type, step.replaced->coords);
    measureChanged(step.object);
}

// Passes on the new position and leaves the other arguments empty. No scale, box or length
// changes, so tick is enough and measureChanged is not called.
void MeasureModel::moveNote(qint64 noteId, double x, double y) {
    try {
        updateObjectNote(model_.library().catalog(), noteId, std::nullopt, x, y, std::nullopt, std::nullopt);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(QStringLiteral("The note was not moved: ") + errorText(error));
        return;
    }
    tick();
}

} // namespace tessarin
