#include "Assessment/AssessmentReadings.h"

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
