#pragma once

#include "TessarinUI/Export/ExportStepState.h"
#include "TessarinUI/Model/ModelPart.h"

#include <QString>
#include <vector>

namespace tessarin {

enum class ExportTarget;

// The export step: the set it starts with, chosen when the window turns to it, and the file export
// that runs in the background.
class ExportModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field { exportScope, running };
    Q_ENUM(Field)

    explicit ExportModel(AppModel& model) : ModelPart(model) {}
    void subscribe() override;

    const ExportStepState& exportStep() const { return state_; }
    bool running() const { return running_; }

    // The file targets offered now: every one but the archive push, and Europeana only for an
    // organisation that names its data provider.
    std::vector<ExportTarget> fileTargets() const;
    // The selected objects, else every object of the grid.
    std::vector<qint64> objectsToExport() const;
    // Exports those objects into the folder in the background and tells the outcome in a notice;
    // nothing while a run is going.
    void runExport(ExportTarget target, const QString& folder);

signals:
    void changed(tessarin::ExportModel::Field field);

private:
    ExportStepState state_;
    bool running_ = false;
};

} // namespace tessarin
