#pragma once

#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Corrections/MatteEdits.h"
#include "TessarinCore/Picture/Presentation.h"

#include <QtGlobal>
#include <vector>

namespace tessarin {

// The edit step's develop state: switches that outlive one open object, and the corrections of the
// photograph open in the edit step.
struct EditStepState {
    bool showClipping = false;
    bool flatOriginals = false;
    bool showFocusMap = false;
    qint64 assessmentTick = 0;
    qint64 recordTick = 0;
    // The look being edited for the open object.
    Presentation presentationDraft;

    // The turn stored for the open object and the one being set, in degrees.
    double rotationKept = 0;
    double rotationDraft = 0;
    bool rotationWorking = false;
    // The open object's healed dust spots and mask strokes as stored.
    std::vector<DustSpot> dustSpots;
    std::vector<MatteStroke> matteEdits;
    // The mask brush: on, adding (else removing), its radius as a fraction of the picture's width.
    bool matteTool = false;
    bool matteAdd = true;
    double matteBrush = 0.02;
    // The next click on the photograph sets the white balance.
    bool whiteBalanceTool = false;
    // The dust brush: on, finding a spot, its radius as a fraction of the picture's width.
    bool dustTool = false;
    bool dustWorking = false;
    double dustSize = 0.004;
};

} // namespace tessarin
