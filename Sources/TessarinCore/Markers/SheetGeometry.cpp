/*
 * Holds the fixed facts about the printed boards and loose tiles, and the rules built on them:
 * finding a board from marker ids, judging a reading and handling serial texts. The layout table
 * is the base that the corner, id and gate functions work from. All tables are function-local
 * statics, built on first use and never changed afterwards, so references to them stay valid while
 * the program runs.
 */
#include "TessarinCore/Markers/SheetGeometry.h"

#include "TessarinCore/Text/Format.h"

#include <QRegularExpression>
#include <algorithm>

namespace tessarin {

QString toString(SheetModel model) {
    switch (model) {
    case SheetModel::P60:
        return QStringLiteral("P60");
    case SheetModel::P40:
        return QStringLiteral("P40");
    case SheetModel::PMINI:
        return QStringLiteral("PMINI");
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new model is not handled above.
    return {};
}

std::optional<SheetModel> sheetModelFromString(const QString& text) {
    // Compares against toString instead of a second list of texts, so the two directions cannot
    // drift apart.
    for (SheetModel model : allSheetModels())
        if (toString(model) == text)
            return model;
    return std::nullopt;
}

const std::vector<SheetModel>& allSheetModels() {
    // The order matters: modelFromIds settles ties in favour of the earlier entry. A model missing
    // here is found neither by its text nor by its ids.
    static const std::vector<SheetModel> models = {SheetModel::P60, SheetModel::P40, SheetModel::PMINI};
    return models;
}

const std::map<SheetModel, SheetGeometry>& SheetGeometry::all() {
    // Every model needs an entry, because SheetGeometry::of looks it up with at(), which throws
    // for a missing key. The id ranges must not overlap each other or the tile ids, which start at
    // 12, since an id alone decides what a marker belongs to.
    static const std::map<SheetModel, SheetGeometry> table = {
        {SheetModel::P60,
         {SheetModel::P60,
          QStringLiteral("Panel 60"),
          {600, 600},
          {0, 1, 2, 3},
          70,
          {{0, {60, 60}}, {1, {540, 60}}, {2, {540, 540}}, {3, {60, 540}}},
          {300, 300}}},
        {SheetModel::P40,
         {SheetModel::P40,
          QStringLiteral("Panel 40"),
          {400, 400},
          {4, 5, 6, 7},
          30,
          {{4, {35, 35}}, {5, {365, 35}}, {6, {365, 365}}, {7, {35, 365}}},
          {200, 200}}},
        {SheetModel::PMINI,
         {SheetModel::PMINI,
          QStringLiteral("Panel Mini"),
          {100, 150},
          {8, 9, 10, 11},
          18,
          {{8, {15, 15}}, {9, {85, 15}}, {10, {85, 135}}, {11, {15, 135}}},
          {50, 75}}},
    };
    return table;
}

std::optional<std::vector<Point>> SheetGeometry::markerCornersMm(int id,
                                                                 std::optional<Point> centreOverride) const {
    Point centre;
    // With a centre given, the id is not looked up at all; only this board's marker size is used.
    if (centreOverride) {
        centre = *centreOverride;
    } else {
        const auto found = markerCentresMm.find(id);
        if (found == markerCentresMm.end())
            return std::nullopt;
        centre = found->second;
    }
    // Corners lie half a side from the centre: id 4 on the P40 has centre (35, 35) and size 30, so
    // its square runs from 20 to 50 both ways. SheetLive::evaluate pairs these with detected
    // corners by index, so the order must stay.
    const double h = markerSizeMm / 2;
    return std::vector<Point>{{centre.x - h, centre.y - h},
                              {centre.x + h, centre.y - h},
                              {centre.x + h, centre.y + h},
                              {centre.x - h, centre.y + h}};
}

std::optional<SheetModel> SheetGeometry::modelFromIds(const std::vector<int>& ids) {
    std::optional<SheetModel> best;
    int bestCount = 0;
    for (SheetModel model : allSheetModels()) {
        const std::vector<int>& range = of(model).idRange;
        const int count = int(std::count_if(ids.begin(), ids.end(), [&](int id) {
            return std::find(range.begin(), range.end(), id) != range.end();
        }));
        // Strictly greater keeps the earlier model on a tie: ids 0 and 4 give P60, while 0, 4, 4
        // give P40. Starting at zero leaves the result empty when nothing matches.
        if (count > bestCount) {
            bestCount = count;
            best = model;
        }
    }
    return best;
}

namespace Tiles {

const std::vector<int>& ids25() {
    static const std::vector<int> ids = {12, 13, 14, 15, 16, 17, 18, 19};
    return ids;
}

const std::vector<int>& ids18() {
    static const std::vector<int> ids = {20, 21, 22, 23, 24, 25, 26, 27};
    return ids;
}

const std::vector<int>& all() {
    static const std::vector<int> ids = [] {
        std::vector<int> both = ids25();
        both.insert(both.end(), ids18().begin(), ids18().end());
        return both;
    }();
    return ids;
}

bool isTile(int id) {
    return std::find(all().begin(), all().end(), id) != all().end();
}

double nominalSizeMm(int id) {
    return std::find(ids18().begin(), ids18().end(), id) != ids18().end() ? 18 : 25;
}

} // namespace Tiles

SheetGateResult evaluateSheetGate(const SheetGeometry& geometry, const std::vector<int>& detectedIds,
                                  double reprojectionRmsPx, double keystonePct) {
    SheetGateResult result;
    QStringList missing;
    for (int id : geometry.idRange)
        if (std::find(detectedIds.begin(), detectedIds.end(), id) == detectedIds.end())
            missing << QString::number(id);
    if (!missing.isEmpty()) {
        // Counted from the board's own ids, so repeats and foreign ids cannot raise it: ids 0, 1,
        // 1, 9 on a P60 give 2 found, with 2 and 3 missing.
        const int found = int(geometry.idRange.size()) - int(missing.size());
        result.reasons << QStringLiteral("only %1 of 4 markers found (missing id %2)")
                              .arg(found)
                              .arg(missing.join(QStringLiteral(", ")));
    }
    // Written as a negated comparison so that a NaN error is refused too, while exactly 2 still
    // passes. The keystone test below works the same way.
    if (!(reprojectionRmsPx <= 2))
        result.reasons << QStringLiteral("reprojection error ") + Format::fixed(reprojectionRmsPx, 2) +
                              QStringLiteral(" px RMS exceeds ") + Format::trim(2) + QStringLiteral(" px");
    if (!(keystonePct <= 3))
        result.reasons << QStringLiteral("residual perspective ") + Format::fixed(keystonePct, 1) +
                              QStringLiteral("% exceeds ") + Format::trim(3) + QStringLiteral("%");
    result.passed = result.reasons.isEmpty();
    return result;
}

namespace SheetSerials {

std::optional<SheetSerial> parse(const QString& text) {
    // Anchored, so the whole trimmed text must match; extra characters or fewer than six digits
    // give no serial.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("TESSARIN-P(60|40|M)-([0-9]{6})")));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString code = match.captured(1);
    // The pattern admits only 60, 40 or M, so the last branch can only mean M. Six digits always
    // fit an int, and leading zeros drop out: 000123 becomes 123.
    const SheetModel model = code == QLatin1String("60")   ? SheetModel::P60
                             : code == QLatin1String("40") ? SheetModel::P40
                                                           : SheetModel::PMINI;
    return SheetSerial{model, match.captured(2).toInt()};
}

QString certifiedLabel(SheetModel model, int serialNumber, int seq) {
    // The small board is written PM here but M in the serial text that parse reads, so the two
    // codes are not interchangeable.
    const QString code = model == SheetModel::PMINI ? QStringLiteral("PM") : toString(model);
    return QString::asprintf("%s-%06d-%06d", qPrintable(code), serialNumber, seq);
}

} // namespace SheetSerials

} // namespace tessarin
