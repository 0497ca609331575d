#pragma once

#include "TessarinCatalog/Pictures/DisplayPictures.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Geometry/Point.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Picture/Histogram.h"
#include "TessarinCore/Text/MeasureSettings.h"
#include "TessarinUI/Kit/MeasureZoom.h"
#include "TessarinUI/Model/Measure/MeasureTool.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>

namespace tessarin {

enum class SheetModel;

// The reference segment picked for the scale, in preview pixels; `onBox` when it is a side of the
// object box rather than of a drawn line or polygon.
struct RefSegment {
    Point a;
    Point b;
    QString label;
    bool onBox = false;
    bool operator==(const RefSegment&) const = default;
};

// The measure workspace of the open object and the queue of display pictures to make. Every point,
// box and crop is in pixels of the object's preview, whose size is `measureImageSize`.
struct MeasureStepState {
    std::optional<AutoDims> liveBox;
    std::optional<RefSegment> refSegment;
    qint64 measureTick = 0;
    MeasureZoom measureZoom;
    std::optional<QStringList> boardRefusal; // of the last refused board reading of the open object
    bool boardBusy = false;                  // while a board reading runs
    std::optional<SheetModel> boardSize;     // none lets the markers decide
    MeasureTool measureTool = MeasureTool::calibrate;
    std::vector<Point> measurePoints;         // of the line or polygon being drawn or edited
    std::optional<qint64> editingMeasurement; // the stored measurement whose points are drawn
    bool smoothPolygon = false;
    QString refMm = QStringLiteral("50"); // as typed; a decimal comma is read as a point
    std::optional<CropSquare> cropDraft;
    double cropFill = 60; // percent of the crop square the object fills
    std::optional<CropSquare> measureCrop;
    bool detecting = false;
    bool autoEverythingRunning = false; // automatic measuring or the reset is busy
    bool boxLocked = true;
    bool showRuler = false;
    bool showGrid = false;
    bool cropReleased = false;
    MeasureSettings measureSettings;
    std::optional<QSize> measureImageSize;
    // The library-relative path of the open object's silhouette (opaque where the object is).
    std::optional<QString> measureSilhouette;
    // The last histogram reading of the Exposure tab that completed, and whether one is under way.
    std::optional<Histogram> exposureHistogram;
    bool histogramBusy = false;
    ObjectShape objectShape = ObjectShape::box;
    bool objectsLieStraight = false;
    std::set<qint64> displayPicturesPending;
    std::set<qint64> displayPicturesOffline;
    bool displayPicturesRunning = false;
    std::set<qint64> displayPicturesMade; // since the queue last ran empty
    // Failures since the queue last ran empty, reported together then.
    std::map<qint64, DisplayPicturesError::Case> displayPicturesTrouble;
};

} // namespace tessarin
