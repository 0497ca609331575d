#pragma once

#include <QString>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace tessarin {

class Catalog;

// What the at-scale view needs of one object.
struct ScaleInfo {
    std::optional<double> pxPerMm;                // the latest calibration, when valid and positive
    std::optional<double> boxX, boxY, boxW, boxH; // the object box in preview pixels, all or none
    std::optional<double> imgW;
    std::optional<double> imgH;
    std::optional<QString> previewPath;

    bool hasBox() const { return boxW.has_value(); }
    // The box's width and height in millimetres, with a positive scale and a box.
    std::optional<std::pair<double, double>> sizeMm() const {
        if (!pxPerMm || !(*pxPerMm > 0) || std::isinf(*pxPerMm) || !hasBox())
            return std::nullopt;
        return std::pair<double, double>(*boxW / *pxPerMm, *boxH / *pxPerMm);
    }
    bool operator==(const ScaleInfo&) const = default;
};

// Every live object's scale facts, by id, in one read.
std::map<qint64, ScaleInfo> scaleInfo(const Catalog& catalog);

} // namespace tessarin
