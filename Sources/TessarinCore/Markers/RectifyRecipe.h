#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <QString>
#include <optional>
#include <vector>

class QByteArray;
class QJsonObject;

namespace tessarin {

enum class SheetModel;

// A marker as it lies on the plane: centre in mm, rotation in degrees (−180 … 180, positive turns
// the marker's x axis toward the plane's +y axis).
struct PlacedMarker {
    int id = 0;
    double sizeMm = 0;
    double x = 0;
    double y = 0;
    double angleDeg = 0;

    bool operator==(const PlacedMarker&) const = default;
};

// How one photograph maps onto the plane of a board or of loose markers: stored as JSON with the
// object's pictures.
struct RectifyRecipe {
    // The model text of a reading that is tied to no single board.
    static inline const char* const placedMarkersModel = "MARKERS";

    int version = 1;
    Homography homography; // picture pixels → plane mm
    QString model;         // "P60", "P40", "PMINI" or "MARKERS"
    std::optional<QString> serial;
    QString geometrySource; // "nominal" or "placed"
    std::vector<int> detectedIds;
    double reprojectionRmsPx = 0;
    double keystonePct = 0;
    double pxPerMm = 0;
    std::optional<std::vector<PlacedMarker>> placedMarkers;

    bool operator==(const RectifyRecipe&) const = default;

    RectifyRecipe() = default;
    RectifyRecipe(Homography homography, QString model, std::optional<QString> serial, QString geometrySource,
                  std::vector<int> detectedIds, double reprojectionRmsPx, double keystonePct, double pxPerMm);

    std::optional<SheetModel> sheetModel() const;
    QString displayName() const;
    // The diagonal of the bounding box of the marker centres, mm.
    std::optional<double> markerSpanMm() const;
    std::optional<double> markerSpanPx() const;
    // The rectangle of the marker centres shrunk by one marker size on every side, in the picture.
    std::optional<std::vector<Point>> interiorPx() const;

    // Throws tessarin::Error when a number is not finite.
    QJsonObject toJson() const;
    QByteArray toJsonText() const;
    // Throws tessarin::Error when a required key is missing or of the wrong kind.
    static RectifyRecipe fromJson(const QJsonObject& json);
    static RectifyRecipe fromJsonText(const QByteArray& text);
};

} // namespace tessarin
