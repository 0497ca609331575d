#pragma once

#include "TessarinCore/Chart/ChartReading.h"
#include "TessarinCore/Chart/StandardWhite.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Corrections/MatteEdits.h"
#include "TessarinCore/Picture/Presentation.h"
#include "TessarinUI/Model/Edit/EditTab.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <QtGlobal>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

// With which look a magnified detail is developed: the Exposure tab's live look, or the object's
// stored look (the Measure and preview stages).
enum class DetailStage { exposure, measure };

// One request for a detail: the visible part of a stage's picture (fractions from its top-left
// corner) and the device pixels it takes on screen.
struct DetailAsk {
    qint64 id = 0;
    DetailStage stage = DetailStage::exposure;
    QRectF rect;
    double width = 0;
    bool operator==(const DetailAsk&) const = default;
};

// A developed detail, drawn over its stage's picture only while the stage wants the same key.
struct DetailTile {
    QString key;
    QRectF rect;
    QImage image;
    bool operator==(const DetailTile& other) const {
        return key == other.key && rect == other.rect && image.cacheKey() == other.image.cacheKey();
    }
};

// The edit step's develop state: switches that outlive one open object, and the corrections of the
// photograph open in the edit step.
struct EditStepState {
    bool showClipping = false;
    bool flatOriginals = false;
    bool showFocusMap = false;
    // The Exposure stage draws the safety circle.
    bool showSafetyZone = true;
    EditTab editTab = EditTab::measure;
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

    // The open object developed with the drafted look for the Exposure stage, the key naming that
    // development, and the safety circle of the standard white ground (centre as fractions, radius
    // as a fraction of the width) when it was composed.
    QImage exposurePicture;
    QString exposureKey;
    bool exposureDeveloping = false;
    bool presentationAutoRunning = false;
    bool backgroundAutoRunning = false;
    bool sharpenAutoRunning = false;
    // The Exposure stage shows the photograph through its card; off, as it was taken.
    bool exposureCalibrated = true;
    struct SafetyCircle {
        QPointF centre;
        double radius = 0;
        bool operator==(const SafetyCircle&) const = default;
    };
    std::optional<SafetyCircle> safetyCircle;
    // Laid over exposurePicture at its size: red on the blown highlights while the clipping is shown
    // (within the object on the standard white), and the blue tint of the object's mask while the
    // mask brush is on. Null when off or not found.
    QImage clippingOverlay;
    QImage matteOverlay;
    // What lies outside the safety circle that is not white, when the circle was composed.
    std::optional<StandardWhite::Check> safetyCheck;
    // A colour chart read on the open photograph, which may be kept as a card; while the user points
    // at one by hand, the points clicked so far (fractions of the picture) and whether they are the
    // two ends of a grey strip rather than four corner squares.
    std::optional<ChartReading> exposureReading;
    bool exposurePointing = false;
    bool exposurePointingStrip = false;
    std::vector<QPointF> exposureCorners;
    // The card whose colour profile is being fitted, and why fitting failed, by card.
    std::optional<qint64> profileBuilding;
    std::map<qint64, QString> profileProblems;
    // The last developed detail of a magnified stage.
    std::optional<DetailTile> detailTile;

    // A turn is being set or applied: the draft differs from the kept angle by a twentieth of a
    // degree or more, or a turn runs.
    bool isTurning() const { return std::abs(rotationDraft - rotationKept) >= 0.05 || rotationWorking; }
};

} // namespace tessarin
