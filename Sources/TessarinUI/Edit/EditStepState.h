#pragma once

#include "TessarinCore/Picture/Presentation.h"

#include <QtGlobal>

namespace tessarin {

// Switches and counters of the edit step that outlive one open object.
struct EditStepState {
    bool showClipping = false;
    bool flatOriginals = false;
    bool showFocusMap = false;
    qint64 assessmentTick = 0;
    qint64 recordTick = 0;
    Presentation presentationDraft;
};

} // namespace tessarin
