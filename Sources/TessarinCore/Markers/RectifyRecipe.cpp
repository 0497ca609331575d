/*
 * Turns a recipe into JSON and back, and derives names, spans and an outline from it. Reading goes
 * from fromJsonText() to fromJson(), whose helpers throw an Error naming the key at fault; writing
 * refuses numbers that JSON cannot hold. The derived values use the placed markers where the
 * recipe has enough of them and the printed layout of the board named by `model` otherwise. They
 * return none, instead of throwing, when the recipe holds too little for an answer.
 */
#include "TessarinCore/Markers/RectifyRecipe.h"

#include "TessarinCore/Error.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Markers/SheetGeometry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

// Only builds the error; the callers throw it.
Error unreadable(const QString& key) {
    return Error(QStringLiteral("rectify recipe: \"%1\" is missing or of the wrong kind").arg(key));
}

// A missing key yields an undefined value, whose type matches none of those asked for, so absence
// and a wrong kind end in the same error.
QJsonValue required(const QJsonObject& json, const QString& key, QJsonValue::Type type) {
    const QJsonValue value = json.value(key);
    if (value.type() != type)
        throw unreadable(key);
    return value;
}

double number(const QJsonObject& json, const QString& key) {
    return required(json, key, QJsonValue::Double).toDouble();
}

// JSON has one kind of number, so 3.0 passes as 3 while 3.5 is refused. The range is tested before
// the cast because converting a double that does not fit an int is undefined.
int integer(const QJsonObject& json, const QString& key) {
    const double value = number(json, key);
    if (value != std::trunc(value) || std::abs(value) > 2147483647.0)
        throw unreadable(key);
    return int(value);
}

// JSON has no notation for NaN or infinity, so such a value has to be stopped before it is
// written.
QJsonValue finite(double value) {
    if (!std::isfinite(value))
        throw Error(QStringLiteral("rectify recipe: a number is not finite"));
    return value;
}

// Ids without a centre on the board are skipped, so the result can be shorter than `ids`; it is
// empty without a board.
std::vector<Point> centresOf(const std::optional<SheetGeometry>& board, const std::vector<int>& ids) {
    std::vector<Point> centres;
    if (!board)
        return centres;
    for (int id : ids) {
        const auto found = board->markerCentresMm.find(id);
        if (found != board->markerCentresMm.end())
            centres.push_back(found->second);
    }
    return centres;
}

std::optional<SheetGeometry> boardOf(const RectifyRecipe& recipe) {
    const std::optional<SheetModel> model = recipe.sheetModel();
    if (!model)
        return std::nullopt;
    return SheetGeometry::of(*model);
}

} // namespace

// Leaves `version` at its default and `placedMarkers` unset; a reading of placed markers fills the
// latter in afterwards.
RectifyRecipe::RectifyRecipe(Homography homography, QString model, std::optional<QString> serial,
                             QString geometrySource, std::vector<int> detectedIds, double reprojectionRmsPx,
                             double keystonePct, double pxPerMm)
    : homography(std::move(homography)), model(std::move(model)), serial(std::move(serial)),
      geometrySource(std::move(geometrySource)), detectedIds(std::move(detectedIds)),
      reprojectionRmsPx(reprojectionRmsPx), keystonePct(keystonePct), pxPerMm(pxPerMm) {}

std::optional<SheetModel> RectifyRecipe::sheetModel() const {
    return sheetModelFromString(model);
}

// A reading that is not "placed" shows the board's name, or the raw model text if that names no
// board. A placed one shows the board's name with a suffix, or the count of detected ids, as in "3
// placed markers".
QString RectifyRecipe::displayName() const {
    const std::optional<SheetGeometry> board = boardOf(*this);
    if (geometrySource != QLatin1String("placed"))
        return board ? board->displayName : model;
    if (board)
        return board->displayName + QStringLiteral(" markers as placed");
    return QString::number(detectedIds.size()) + QStringLiteral(" placed markers");
}

// Uses the placed centres if there are any, else the printed centres of the detected ids. Centres
// at (0, 40) and (30, 0) give a box of 30 by 40 and a span of 50.
std::optional<double> RectifyRecipe::markerSpanMm() const {
    std::vector<Point> centres;
    if (placedMarkers && !placedMarkers->empty()) {
        for (const PlacedMarker& marker : *placedMarkers)
            centres.push_back({marker.x, marker.y});
    } else {
        centres = centresOf(boardOf(*this), detectedIds);
    }
    if (centres.size() < 2)
        return std::nullopt;
    const auto [minX, maxX] = std::minmax_element(centres.begin(), centres.end(),
                                                  [](const Point& a, const Point& b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(centres.begin(), centres.end(),
                                                  [](const Point& a, const Point& b) { return a.y < b.y; });
    const double span = std::hypot(maxX->x - minX->x, maxY->y - minY->y);
    // Centres that coincide give a span of 0, which is no usable length; the negated test turns
    // NaN away too.
    if (!(span > 0))
        return std::nullopt;
    return span;
}

// A span of 50 mm at 8 px per mm gives 400 px. The default scale of 0 means it is not known, hence
// none.
std::optional<double> RectifyRecipe::markerSpanPx() const {
    const std::optional<double> span = markerSpanMm();
    if (!span || !(pxPerMm > 0))
        return std::nullopt;
    return *span * pxPerMm;
}

// With fewer than two placed markers the board's whole id range is used, not only the ids
// detected, so a hidden marker does not shrink the rectangle.
std::optional<std::vector<Point>> RectifyRecipe::interiorPx() const {
    std::vector<Point> centres;
    double inset = 0;
    if (placedMarkers && placedMarkers->size() >= 2) {
        for (const PlacedMarker& marker : *placedMarkers) {
            centres.push_back({marker.x, marker.y});
            // Markers of mixed sizes share one inset, the largest, so that the rectangle clears
            // the biggest of them.
            inset = std::max(inset, marker.sizeMm);
        }
    } else if (const std::optional<SheetGeometry> board = boardOf(*this)) {
        centres = centresOf(board, board->idRange);
        inset = board->markerSizeMm;
    }
    if (centres.size() < 2 || homography.size() != 9)
        return std::nullopt;
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (const Point& c : centres) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        top = std::min(top, c.y);
        bottom = std::max(bottom, c.y);
    }
    // Centres from 0 to 100 and 0 to 80 with 25 mm markers leave 25 to 75 by 25 to 55. Centres 50
    // mm apart or less on either axis leave nothing, and the result is none.
    left += inset;
    right -= inset;
    top += inset;
    bottom -= inset;
    if (!(left < right && top < bottom))
        return std::nullopt;
    try {
        // The homography leads from picture to plane, so its inverse carries the rectangle back
        // into the picture. The corners are listed in order round the rectangle and can be joined
        // as they come.
        const Homography inverse = Geometry::invertHomography(homography);
        return Geometry::applyHomographyAll(inverse,
                                            {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    } catch (const Error& error) {
        qCDebug(logGeometry).noquote() << "No outline through the rectification:" << error.message();
        return std::nullopt;
    }
}

QJsonObject RectifyRecipe::toJson() const {
    QJsonArray matrix;
    for (double value : homography)
        matrix.append(finite(value));
    QJsonArray ids;
    for (int id : detectedIds)
        ids.append(id);
    QJsonObject json{{"version", version},
                     {"homography", matrix},
                     {"model", model},
                     {"geometrySource", geometrySource},
                     {"detectedIds", ids},
                     {"reprojectionRmsPx", finite(reprojectionRmsPx)},
                     {"keystonePct", finite(keystonePct)},
                     {"pxPerMm", finite(pxPerMm)}};
    if (serial)
        json.insert("serial", *serial);
    // An empty list is written as an empty array and an unset one is left out, so the two remain
    // distinct when read back.
    if (placedMarkers) {
        QJsonArray placed;
        for (const PlacedMarker& marker : *placedMarkers)
            placed.append(QJsonObject{{"id", marker.id},
                                      {"sizeMm", finite(marker.sizeMm)},
                                      {"x", finite(marker.x)},
                                      {"y", finite(marker.y)},
                                      {"angleDeg", finite(marker.angleDeg)}});
        json.insert("placedMarkers", placed);
    }
    return json;
}

QByteArray RectifyRecipe::toJsonText() const {
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

// Any failure throws before the recipe is returned, so no caller sees one half filled.
RectifyRecipe RectifyRecipe::fromJson(const QJsonObject& json) {
    RectifyRecipe recipe;
    recipe.version = integer(json, "version");
    // Any count of numbers is accepted here; interiorPx() checks for nine before it uses them.
    for (const QJsonValue& value : required(json, "homography", QJsonValue::Array).toArray()) {
        if (!value.isDouble())
            throw unreadable("homography");
        recipe.homography.push_back(value.toDouble());
    }
    recipe.model = required(json, "model", QJsonValue::String).toString();
    // Missing and null both mean no serial; another kind of value is an error, not an absence.
    const QJsonValue serial = json.value("serial");
    if (serial.isString())
        recipe.serial = serial.toString();
    else if (!serial.isUndefined() && !serial.isNull())
        throw unreadable("serial");
    recipe.geometrySource = required(json, "geometrySource", QJsonValue::String).toString();
    for (const QJsonValue& value : required(json, "detectedIds", QJsonValue::Array).toArray()) {
        if (!value.isDouble() || value.toDouble() != std::trunc(value.toDouble()))
            throw unreadable("detectedIds");
        recipe.detectedIds.push_back(value.toInt());
    }
    recipe.reprojectionRmsPx = number(json, "reprojectionRmsPx");
    recipe.keystonePct = number(json, "keystonePct");
    recipe.pxPerMm = number(json, "pxPerMm");
    const QJsonValue placed = json.value("placedMarkers");
    if (placed.isArray()) {
        std::vector<PlacedMarker> markers;
        for (const QJsonValue& value : placed.toArray()) {
            if (!value.isObject())
                throw unreadable("placedMarkers");
            const QJsonObject m = value.toObject();
            // The values must follow the member order of PlacedMarker: id, size, x, y, angle. A
            // bad entry is reported under its own key, such as "sizeMm".
            markers.push_back({integer(m, "id"), number(m, "sizeMm"), number(m, "x"), number(m, "y"),
                               number(m, "angleDeg")});
        }
        recipe.placedMarkers = std::move(markers);
    } else if (!placed.isUndefined() && !placed.isNull()) {
        throw unreadable("placedMarkers");
    }
    return recipe;
}

RectifyRecipe RectifyRecipe::fromJsonText(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Valid JSON whose top level is an array is refused just like broken text.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw Error(QStringLiteral("rectify recipe: not a JSON object"));
    return fromJson(document.object());
}

} // namespace tessarin
