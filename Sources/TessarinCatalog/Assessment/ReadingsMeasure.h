#pragma once

#include "TessarinCore/Assessment/AssessmentLevels.h"
#include "TessarinCore/Assessment/Sharpness.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace tessarin {

class DevelopCache;
class TessarinLibrary;
struct AssessmentSource;
struct Matte;

// Measures the object's clipping and focus again where their keys changed and keeps what was
// measured, or why it could not be; false when nothing was measured (no source, the original out of
// reach, or both readings current).
bool takeAssessmentReadings(const TessarinLibrary& library, qint64 objectId);
// The shares of clipped white and black well inside the object on the picture as it is shown.
Assessment::Reading<Assessment::Clipping> measureClipping(const AssessmentSource& source, DevelopCache& cache,
                                                          const QString& matteKey, const Matte* matte,
                                                          const QString& noMatte);
// The focus map of the full-size picture, turned and healed only; none when it cannot be developed,
// is under 9 pixels on a side or over 399,999,999 pixels.
std::optional<FocusMap> measureFocus(const AssessmentSource& source, const Matte& matte);
// The matte laid over a picture of that size, one byte per pixel.
std::optional<Sharpness::Mask> maskBytes(const Matte& matte, int width, int height);

} // namespace tessarin
