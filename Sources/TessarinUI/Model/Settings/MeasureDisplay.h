#pragma once

#include "TessarinCore/Text/MeasureSettings.h"
#include "TessarinUI/Model/ModelPart.h"

namespace tessarin {

// The one live choice of how measured values are written, read from the user defaults when the
// model is made and written back the moment it changes.
class MeasureDisplay : public ModelPart {
    Q_OBJECT
public:
    enum class Field { measureSettings };
    Q_ENUM(Field)

    explicit MeasureDisplay(AppModel& model);

    const MeasureSettings& measureSettings() const { return settings_; }
    void setMeasureSettings(const MeasureSettings& settings);

signals:
    void changed(tessarin::MeasureDisplay::Field field);

private:
    MeasureSettings settings_;
};

} // namespace tessarin
