#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

// The three printed marker boards.
enum class SheetModel { P60, P40, PMINI };

// "P60", "P40", "PMINI": the model text stored in the catalogue.
QString toString(SheetModel model);
// Exactly one of the three texts; anything else (other case, spaces, "MARKERS") gives none.
std::optional<SheetModel> sheetModelFromString(const QString& text);
const std::vector<SheetModel>& allSheetModels();

// A board's printed layout, millimetres with the origin at the corner next to its first marker.
struct SheetGeometry {
    SheetModel model;
    QString displayName;
    Size boardMm;
    std::vector<int> idRange;
    double markerSizeMm;
    std::map<int, Point> markerCentresMm;
    Point centerMarkMm;

    static const std::map<SheetModel, SheetGeometry>& all();
    static const SheetGeometry& of(SheetModel model) { return all().at(model); }

    // The marker's square, top-left first and clockwise on screen: the centre given, else that of
    // the board's marker `id`; none for an id not on the board and no centre given.
    std::optional<std::vector<Point>> markerCornersMm(int id, std::optional<Point> centreOverride = {}) const;
    // The board most of the ids belong to (repeats count; ties go to P60, then P40); none if no id is
    // a board marker.
    static std::optional<SheetModel> modelFromIds(const std::vector<int>& ids);
};

// The loose marker tiles.
namespace Tiles {
const std::vector<int>& ids25();
const std::vector<int>& ids18();
const std::vector<int>& all();
constexpr double defaultSizeMm = 25;
bool isTile(int id);
// 18 for an 18 mm tile id, 25 for any other id.
double nominalSizeMm(int id);
} // namespace Tiles

// The verdict of the board quality gate: passed exactly when there are no reasons.
struct SheetGateResult {
    bool passed = true;
    QStringList reasons;
};

// All the board's markers found, at most 2 px RMS reprojection error and at most 3 % keystone.
SheetGateResult evaluateSheetGate(const SheetGeometry& geometry, const std::vector<int>& detectedIds,
                                  double reprojectionRmsPx, double keystonePct);

// A board serial read from its text form "TESSARIN-P60-000123".
struct SheetSerial {
    SheetModel model;
    int number = 0;

    bool operator==(const SheetSerial&) const = default;
};

namespace SheetSerials {
std::optional<SheetSerial> parse(const QString& text);
// "P60-000123-000007": model code ("PM" for the small board), serial and sequence padded to six digits.
QString certifiedLabel(SheetModel model, int serialNumber, int seq);
} // namespace SheetSerials

} // namespace tessarin
