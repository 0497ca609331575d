/*
 * Turns a capture stage into the words and the ring share shown for it, through two switches that
 * name every stage and have no default branch.
 */
#include "TessarinUI/Model/Capture/CaptureStepState.h"

namespace tessarin {

QString text(CaptureStage stage) {
    switch (stage) {
    case CaptureStage::idle:
        return QString();
    case CaptureStage::asked:
        return QStringLiteral("Asked the phone…");
    case CaptureStage::exposing:
        return QStringLiteral("The phone is exposing…");
    case CaptureStage::arriving:
        return QStringLiteral("Coming over…");
    case CaptureStage::cataloguing:
        return QStringLiteral("Cataloguing…");
    }
    return QString();
}

double share(CaptureStage stage) {
    switch (stage) {
    case CaptureStage::idle:
        return 0.0;
    case CaptureStage::asked:
        return 0.25;
    case CaptureStage::exposing:
        return 0.45;
    case CaptureStage::arriving:
        return 0.65;
    case CaptureStage::cataloguing:
        return 0.9;
    }
    // Reached only by a value outside the enumeration, which then counts as idle here.
    return 0.0;
}

} // namespace tessarin
