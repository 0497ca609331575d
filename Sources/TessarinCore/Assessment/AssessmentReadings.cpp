#include "TessarinCore/Assessment/AssessmentReadings.h"

namespace tessarin {

bool AssessmentReadings::measuresInBackground() const {
    std::lock_guard guard(lock_);
    return measuresInBackground_;
}

void AssessmentReadings::setMeasuresInBackground(bool on) {
    std::lock_guard guard(lock_);
    measuresInBackground_ = on;
}

} // namespace tessarin

namespace tessarin {

AssessmentReadings::Measured AssessmentReadings::onMeasured() const {
    std::lock_guard guard(lock_);
    return onMeasured_;
}

void AssessmentReadings::setOnMeasured(Measured callback) {
    std::lock_guard guard(lock_);
    onMeasured_ = std::move(callback);
}

} // namespace tessarin
