#pragma once

#include "TessarinCatalog/Objects/Dimensions.h"
#include "TessarinCatalog/Pictures/DisplayPictures.h"
#include "TessarinCore/Geometry/Point.h"

#include <QSize>
#include <QStringList>
#include <map>
#include <optional>
#include <set>

namespace tessarin {

enum class SheetModel;

// The reference segment drawn on the measure stage; `onBox` when drawn along the object box.
struct RefSegment {
    bool onBox = false;
    bool operator==(const RefSegment&) const = default;
};

// The tool the measure stage draws with.
enum class MeasureTool { calibrate, linear, polygon, crop };

struct MeasureZoom {
    double z = 1.0;
    double x = 0;
    double y = 0;
    bool operator==(const MeasureZoom&) const = default;
};

// The measure stage of the open object and the queue of display pictures to make.
struct MeasureStepState {
    std::optional<AutoDims> liveBox;
    std::optional<RefSegment> refSegment;
    qint64 measureTick = 0;
    MeasureZoom measureZoom;
    std::optional<QStringList> boardRefusal; // of the last refused board reading of the open object
    bool boardBusy = false;                  // while a board reading runs
    std::optional<SheetModel> boardSize;     // none lets the markers decide
    MeasureTool measureTool = MeasureTool::calibrate;
    std::vector<Point> measurePoints; // of the measurement being drawn
    std::optional<QSize> measureImageSize;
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
