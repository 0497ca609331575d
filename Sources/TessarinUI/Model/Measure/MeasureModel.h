#pragma once

#include "TessarinCore/Geometry/Outline.h"
#include "TessarinUI/Model/BackgroundJob.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Measure/MeasureStepState.h"
#include "TessarinUI/Model/ModelPart.h"
#include "TessarinUI/Model/Undo/UndoStep.h"

#include <QSize>
#include <optional>
#include <vector>

namespace tessarin {

struct ChangeSet;
struct ScaleState;
struct BoardReading;
struct MeasurementRow;
class TessarinLibrary;

// The measure workspace of the open object: its tools, drafts and zoom, the actions that turn them
// into catalogue changes (each one undo step with its notice), and the queue of display pictures to
// make again. A catalogue write that changes the open object's measure raises `measureTick` once.
class MeasureModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field {
        liveBox,
        refSegment,
        measureTick,
        measureZoom,
        objectsLieStraight,
        objectShape,
        boardRefusal,
        boardBusy,
        boardSize,
        measureTool,
        measurePoints,
        editingMeasurement,
        smoothPolygon,
        refMm,
        cropDraft,
        cropFill,
        measureCrop,
        detecting,
        boxLocked,
        showRuler,
        showGrid,
        cropReleased,
        measureSettings,
        measureImageSize,
        measureSilhouette,
        autoEverythingRunning,
        exposureHistogram,
        histogramBusy,
    };
    Q_ENUM(Field)

    explicit MeasureModel(AppModel& model);
    void subscribe() override;
    void start() override;

    const MeasureStepState& measure() const { return state_; }

    // Fields the views set directly while the user works.
    // Also remembered in the user defaults under "objectsLieStraight".
    void setObjectsLieStraight(bool on);
    // Also remembered in the user defaults under "objectShape".
    void setObjectShape(ObjectShape shape);
    void setBoardSize(std::optional<SheetModel> size);
    void setBoxLocked(bool on);
    void setShowRuler(bool on);
    void setShowGrid(bool on);
    void setCropReleased(bool on);
    void setMeasureZoom(MeasureZoom zoom);
    void setCropFill(double percent);
    void setRefMm(const QString& text);
    void setSmoothPolygon(bool on);
    void setMeasurePoints(std::vector<Point> points);
    void setEditingMeasurement(std::optional<qint64> id);
    void setRefSegment(std::optional<RefSegment> segment);
    void setCropDraft(std::optional<CropSquare> square);
    void setLiveBox(std::optional<AutoDims> box);
    void setMeasureSettings(const MeasureSettings& settings);
    void setMeasureSilhouette(std::optional<QString> path);

    // Reads the object's stored crop and its preview's size, which the stages frame the crop with;
    // a crop that cannot be read counts as none.
    void readCrop(qint64 objectId);
    // Prepares the workspace for the object: its crop, box and picture size; finds the object when
    // it has no box yet (no undo step) and makes its silhouette in the background.
    void enterMeasure(qint64 objectId);
    // The open object opened again: its whole picture fitted, the crop held again.
    void objectReopened();
    // A new tool clears the reference segment; any choice clears the drawn points. The crop tool
    // starts from the stored crop, else from the automatic square.
    void selectMeasureTool(MeasureTool tool, qint64 objectId);

    // The object's box in millimetres (length, width); none without a scale.
    std::optional<Outline::Size> sizeMm(qint64 objectId, const AutoDims& dims) const;
    // The distance between two preview points in millimetres; none without a scale.
    std::optional<double> lengthMm(qint64 objectId, Point a, Point b) const;

    // Finds the object in the background and shows its box; one search at a time. With `remember`
    // the found box is one undo step.
    void detectObject(qint64 objectId, bool remember, std::optional<ObjectShape> shape);
    // Finds the object again on the photograph just turned, as part of the turn's own undo step; when
    // nothing can be told from the ground, the box the turn carried stays.
    void findTurnedObject(qint64 objectId);

    // The crop square held against the picture: at most four times its longer side, and inside it
    // unless larger, then covering it.
    CropSquare fitted(const CropSquare& square) const;
    // The square round the box that the object fills by `cropFill`; none without a box or size.
    std::optional<CropSquare> autoCropSquare() const;
    void centreCropOnObject();
    // A crop stored from another step for the open object: shown, and the draft while the crop tool
    // is on.
    void cropStored(qint64 objectId, const std::optional<CropSquare>& square);
    // Keeps the draft as the object's crop when it is at least 8 pixels and differs from the stored one.
    void saveCropDraft(qint64 objectId);
    void commitCrop(qint64 objectId);
    void resetCrop(qint64 objectId);

    // Sets the scale from the reference the tool offers and the length typed in `refMm`.
    void applyScale(qint64 objectId);
    void resetScale();

    void saveMeasurement(qint64 objectId);
    void editMeasurement(const MeasurementRow& row);
    void deleteMeasurement(const MeasurementRow& row, qint64 objectId);

    // Keeps the box as dragged on the stage; `before` is the box when the drag began.
    void keepBox(qint64 objectId, const std::optional<AutoDims>& before);
    void drawBox(qint64 objectId, const PixelBox& box);
    // Moves a pinned note to x, y (fractions of the picture); no undo step.
    void moveNote(qint64 noteId, double x, double y);

    // Reads the board, finds and crops the object, balances the white from the light ground and
    // turns on the standard white with a background read from the picture, in the background; one
    // batch undo step and a notice saying what was achieved.
    void autoEverything(qint64 objectId);
    // Back to how the photograph came in: no scale, box, crop, look, dust or mask corrections; the
    // object is then found again. One batch undo step.
    void resetEverything(qint64 objectId);
    // The photograph of the automatic measuring or reset that runs, or ran last, and which of the two.
    struct AutoRun {
        qint64 objectId = 0;
        bool reset = false;
    };
    const AutoRun& autoRun() const { return autoRun_; }

    // Undo of the steps recorded here; each throws what the catalogue throws.
    void takeBackBox(const UndoStep::Box& step);
    void takeBackCrop(const UndoStep::Crop& step);
    void takeBackMeasurement(const UndoStep::Measurement& step);

    // The object's box or dimensions were written.
    void measureChanged(qint64 objectId);
    void boxChanged();
    void fitPhotographAgain();
    std::optional<QSize> previewPixelSize(qint64 objectId) const;

    // Reads the board in the object's preview in the background and stores an accepted reading
    // as its scale, with one undo step and a notice; a refusal's reasons go to `boardRefusal`. One
    // reading at a time: a request while one runs is dropped.
    void detectBoard(qint64 objectId);
    void clearBoardRefusal();

    void refreshDisplayPictures(const std::vector<qint64>& ids);
    // Remakes the queued objects' display pictures one at a time in the background, smallest id
    // first; a call while one is being made leaves the rest to the running chain.
    void runDisplayPictures();

    // Reads the object's histogram in the background (the object alone or the whole frame) into
    // `exposureHistogram`; a newer reading or a cancel drops the result, leaving the last one shown.
    void loadHistogram(qint64 objectId, bool objectOnly);
    void cancelHistogram();

signals:
    void changed(tessarin::MeasureModel::Field field);

private:
    void searchForObject(qint64 objectId, bool remember, std::optional<ObjectShape> shape, bool keepCarried);
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&MeasureModel::changed, field, slot, std::move(value));
    }
    void catalogWritten(const ChangeSet& changes);
    void openObjectChanged();
    void leavePhotograph();
    void editTabChanged();
    // The measure tab came into view: the open object's silhouette is made when it has none yet.
    void measureShownChanged();
    // The silhouette shown no longer fits the open object (a new box, a new preview): it goes, and
    // one is made anew while the measure tab shows.
    void remakeShownSilhouette();
    // The open object's preview size and stored crop, read in one call.
    struct PictureFacts {
        std::optional<QSize> imageSize;
        std::optional<CropSquare> crop;
    };
    static PictureFacts readPictureFacts(const TessarinLibrary& library, qint64 objectId);
    void showPictureFacts(const PictureFacts& facts);
    void openPicturesChanged();
    std::optional<qint64> openObject() const;
    void requeueDisplayPicturesOnline();
    void reportDisplayPicturesTrouble();
    void tick();
    void setScale(qint64 objectId, double pixelLength, const std::vector<Point>& coords,
                  const QString& refType);
    void letGoOfCutouts(qint64 objectId);
    void storeBox(qint64 objectId, const PixelBox& box, const std::optional<std::vector<Point>>& quad,
                  const std::optional<AutoDims>& before, bool keepWhenNone);
    void boardRead(qint64 objectId, const std::optional<ScaleState>& before, const BoardReading& reading);

    MeasureStepState state_;
    AutoRun autoRun_;
    std::optional<qint64> shownObject_;    // the open object the workspace was last entered for
    EditTab shownTab_ = EditTab::exposure; // the edit tab before its latest change
    BackgroundJob histogramReading_;
    BackgroundJob picturesRead_; // the open object's new preview size and crop, on their way
};

} // namespace tessarin
