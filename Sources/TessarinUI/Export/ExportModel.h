#pragma once

#include "TessarinUI/Export/ExportStepState.h"
#include "TessarinUI/Model/ModelPart.h"

namespace tessarin {

// The export step: the set it starts with, chosen when the window turns to it.
class ExportModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field { exportScope, exportBusy, exportProgress, exportOutcome };
    Q_ENUM(Field)

    explicit ExportModel(AppModel& model) : ModelPart(model) {}
    void subscribe() override;

    const ExportStepState& exportStep() const { return state_; }
    void setExportBusy(bool busy);
    void setExportProgress(std::optional<ExportProgress> progress);
    void setExportOutcome(std::optional<ExportOutcome> outcome);

signals:
    void changed(tessarin::ExportModel::Field field);

private:
    ExportStepState state_;
};

} // namespace tessarin
