#pragma once

#include "TessarinUI/Measure/MeasureStepState.h"
#include "TessarinUI/Model/ModelPart.h"

#include <QSize>
#include <optional>
#include <vector>

namespace tessarin {

struct ChangeSet;
struct ScaleState;
struct BoardReading;

// The measure stage of the open object and the queue of display pictures to make again. A
// catalogue write that changes an object's measure raises `measureTick` once.
class MeasureModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field {
        liveBox,
        refSegment,
        measureTick,
        measureZoom,
        objectsLieStraight,
        boardRefusal,
        boardBusy,
        boardSize,
        measureTool,
        measurePoints,
    };
    Q_ENUM(Field)

    explicit MeasureModel(AppModel& model);
    void subscribe() override;
    void start() override;

    const MeasureStepState& measure() const { return state_; }
    // Also remembered in the user defaults under "objectsLieStraight".
    void setObjectsLieStraight(bool on);
    // The object's box or dimensions were written.
    void measureChanged(qint64 objectId);
    void boxChanged();
    void fitPhotographAgain();
    std::optional<QSize> previewPixelSize(qint64 objectId) const;

    // Reads the board in the object's preview in the background and stores an accepted reading
    // as its scale, with one undo step and a notice; a refusal's reasons go to `boardRefusal`. One
    // reading at a time: a request while one runs is dropped.
    void detectBoard(qint64 objectId);
    void setBoardSize(std::optional<SheetModel> size);
    void clearBoardRefusal();
    // A new tool clears the reference segment; any choice clears the drawn points.
    void selectMeasureTool(MeasureTool tool);

    void refreshDisplayPictures(const std::vector<qint64>& ids);
    // Remakes the queued objects' display pictures one at a time in the background, smallest id
    // first; a call while one is being made leaves the rest to the running chain.
    void runDisplayPictures();

signals:
    void changed(tessarin::MeasureModel::Field field);

private:
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&MeasureModel::changed, field, slot, std::move(value));
    }
    void catalogWritten(const ChangeSet& changes);
    void requeueDisplayPicturesOnline();
    void reportDisplayPicturesTrouble();
    void tick();
    void boardRead(qint64 objectId, const std::optional<ScaleState>& before, const BoardReading& reading);

    MeasureStepState state_;
};

} // namespace tessarin
