/*
 * Computes how objects of different real sizes are drawn at one scale. The result of factor is
 * meant to go into tile for each object and into bar, because tiles and scale bar agree only when
 * they share it. Nothing is kept between calls.
 */
#include "TessarinUI/Model/Measure/AtScale.h"

#include "TessarinCatalog/Scale/ScaleInfo.h"
#include "TessarinCore/Text/Format.h"

#include <algorithm>

namespace tessarin::AtScale {

QString Bar::label() const {
    if (mm < 10)
        return QString::number(mm) + QStringLiteral(" mm");
    return QString::number(mm / 10) + QStringLiteral(" cm");
}

std::optional<double> factor(const std::vector<std::pair<double, double>>& sizes, double tile) {
    double largest = 0;
    for (const auto& [w, h] : sizes)
        largest = std::max({largest, w, h});
    if (sizes.empty() || !(largest > 0))
        return std::nullopt;
    return (tile - 8) / largest;
}

std::optional<Tile> tile(const ScaleInfo& info, double factor, double pad) {
    if (!info.pxPerMm || *info.pxPerMm == 0 || !info.hasBox() || !info.boxX || !info.boxY || !info.boxH ||
        !info.imgW || !info.imgH || *info.imgW == 0 || *info.imgH == 0)
        return std::nullopt;
    // Points per picture pixel: with a factor of 2 and 10 pixels per millimetre s is 0.2, so a box
    // 300 pixels wide becomes 60 points.
    const double s = factor / *info.pxPerMm;
    const double bw = s * *info.boxW;
    const double bh = s * *info.boxH;
    const double padX = pad * 0.05 * bw;
    const double padY = pad * 0.1 * bh;
    Tile t;
    t.w = std::max(Format::jsRound(bw + 2 * padX), 8.0);
    t.h = std::max(Format::jsRound(bh + padY), 8.0);
    t.bleedTop = Format::jsRound(0.08 * bh);
    t.bleedLeft = Format::jsRound(0.08 * bw);
    t.bleedRight = t.bleedBottom = Format::jsRound(0.5 * std::max(bw, bh));
    t.imgX = padX + t.bleedLeft - s * *info.boxX;
    t.imgY = padY + t.bleedTop - s * *info.boxY;
    t.imgW = s * *info.imgW;
    t.imgH = s * *info.imgH;
    return t;
}

std::vector<Row> rows(const std::vector<std::pair<double, double>>& sizes, double width, double spacing) {
    return breakIntoRows(sizes, width, spacing);
}

Bar bar(double factor, double tile) {
    Bar b;
    // The lengths rise, so the last that fits wins: at factor 2 and tile 92, 20 mm takes 40 points
    // and 50 mm would take 100, which leaves 20. When none fits, the default of 1 mm stays.
    for (int length : {1, 2, 5, 10, 20, 50, 100, 200, 500})
        if (factor * length <= tile)
            b.mm = length;
    b.px = Format::jsRound(factor * b.mm);
    return b;
}

} // namespace tessarin::AtScale
