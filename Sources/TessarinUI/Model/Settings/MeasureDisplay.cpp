#include "TessarinUI/Model/Settings/MeasureDisplay.h"

#include "TessarinUI/Model/AppModel.h"

namespace tessarin {

MeasureDisplay::MeasureDisplay(AppModel& model)
    : ModelPart(model), settings_(MeasureSettings::stored(model.defaults())) {}

void MeasureDisplay::setMeasureSettings(const MeasureSettings& settings) {
    store(&MeasureDisplay::changed, Field::measureSettings, settings_, settings);
    // Written also when unchanged, so the stored choice is always the one last made.
    settings_.store(model_.defaults());
}

} // namespace tessarin
