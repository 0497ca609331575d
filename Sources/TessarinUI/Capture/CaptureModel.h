#pragma once

#include "TessarinUI/Capture/CaptureStepState.h"
#include "TessarinUI/Model/ModelPart.h"

namespace tessarin {

// The capture step: the strip of the latest objects and the live picture. It fills the strip when
// the window turns to the capture step and drops the live picture when it leaves it.
class CaptureModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field { captureStrip, capturePreview, captureAidLayer };
    Q_ENUM(Field)

    explicit CaptureModel(AppModel& model);
    void subscribe() override;

    const CaptureStepState& capture() const { return state_; }
    void loadCaptureStrip();

signals:
    void changed(tessarin::CaptureModel::Field field);

private:
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&CaptureModel::changed, field, slot, std::move(value));
    }
    void stepChanged();

    CaptureStepState state_;
};

} // namespace tessarin
