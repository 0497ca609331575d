/*
 * Reads brush strokes from JSON, hashes a stroke list and paints the strokes into a matte. The
 * painting runs in two stages: the strokes are first drawn in order on a small raster, whose red
 * and alpha then become two mattes, one for the painted value and one for how far the paint
 * covers. These are sampled at each pixel of the original matte and blended in. Nothing is kept
 * between calls, and the input matte is left as it was.
 */
#include "TessarinCore/Corrections/MatteEdits.h"

#include "TessarinCore/Picture/Matte.h"

#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>

namespace tessarin {

std::vector<MatteStroke> MatteStroke::listFromJson(const QJsonArray& array) {
    std::vector<MatteStroke> strokes;
    for (const QJsonValue& entry : array) {
        const QJsonObject o = entry.toObject();
        const QJsonValue add = o.value(QStringLiteral("add"));
        const QJsonValue r = o.value(QStringLiteral("r"));
        const QJsonValue points = o.value(QStringLiteral("points"));
        // A numeric "add" is accepted as well as a boolean, with any number other than 0 meaning
        // true.
        if (!(add.isBool() || add.isDouble()) || !r.isDouble() || !points.isArray())
            continue;
        MatteStroke stroke{add.isBool() ? add.toBool() : add.toDouble() != 0, r.toDouble(), {}};
        bool readable = true;
        for (const QJsonValue& point : points.toArray()) {
            if (!point.isArray()) {
                readable = false;
                break;
            }
            std::vector<double> numbers;
            for (const QJsonValue& n : point.toArray()) {
                if (!n.isDouble()) {
                    // This break leaves only the inner loop, but the flag stays false, so one
                    // non-numeric coordinate drops the whole stroke. A point with the wrong count
                    // of numbers costs just that point, and a stroke left with no points is still
                    // listed.
                    readable = false;
                    break;
                }
                numbers.push_back(n.toDouble());
            }
            if (numbers.size() == 2)
                stroke.points.push_back(numbers);
        }
        if (readable)
            strokes.push_back(std::move(stroke));
    }
    return strokes;
}

std::size_t strokesHash(const std::vector<MatteStroke>& strokes) {
    std::size_t seed = strokes.size();
    auto mix = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    for (const MatteStroke& stroke : strokes) {
        mix(std::hash<bool>{}(stroke.add));
        mix(std::hash<double>{}(stroke.r));
        // Mixing in the point count marks where each stroke ends, so the same coordinates divided
        // differently between strokes feed the hash differently.
        mix(stroke.points.size());
        for (const std::vector<double>& point : stroke.points)
            for (double v : point)
                mix(std::hash<double>{}(v));
    }
    return seed;
}

namespace MatteEdits {

Matte apply(const Matte& matte, const std::vector<MatteStroke>& strokes) {
    if (strokes.empty() || matte.isEmpty())
        return matte;
    // Shrinks but never enlarges: a 4000 by 3000 matte gives 0.4 and a 1600 by 1200 raster. The
    // lower limit of 1 below keeps a very thin matte from rounding to a side of 0.
    const double s = std::min(1600.0 / std::max(matte.width, matte.height), 1.0);
    const int bw = std::max(int(std::lround(matte.width * s)), 1);
    const int bh = std::max(int(std::lround(matte.height * s)), 1);
    QImage raster(bw, bh, QImage::Format_RGBA8888_Premultiplied);
    if (raster.isNull())
        return matte;
    raster.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the raster's rows are read.
        QPainter painter(&raster);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const MatteStroke& stroke : strokes) {
            if (stroke.points.empty())
                continue;
            // Removing paints opaque black, not transparency: red 0 with alpha 1 means "set to 0",
            // while alpha 0 means "not painted".
            const QColor colour = stroke.add ? QColor(255, 0, 0) : QColor(0, 0, 0);
            const double width = 2 * stroke.r * bw;
            // Reads two numbers from each point unchecked. listFromJson guarantees them; strokes
            // built by other means must do so too.
            auto at = [&](const std::vector<double>& p) { return QPointF(p[0] * bw, p[1] * bh); };
            // A path of one point has no segment to stroke, so a single click is drawn as a disc
            // as wide as the pen would be.
            if (stroke.points.size() == 1) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawEllipse(at(stroke.points.front()), width / 2, width / 2);
                continue;
            }
            QPainterPath path(at(stroke.points.front()));
            for (std::size_t i = 1; i < stroke.points.size(); ++i)
                path.lineTo(at(stroke.points[i]));
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(path);
        }
    }
    // The raster's red is the painted value and its alpha where any stroke painted.
    Matte value{bw, bh, std::vector<float>(std::size_t(bw) * std::size_t(bh))};
    Matte coverage = value;
    for (int y = 0; y < bh; ++y) {
        const uchar* row = raster.constScanLine(y);
        for (int x = 0; x < bw; ++x) {
            const std::size_t k = std::size_t(y) * std::size_t(bw) + std::size_t(x);
            const float alpha = row[4 * x + 3] / 255.0f;
            coverage.values[k] = alpha;
            // Red is stored multiplied by alpha, so it is divided out again: at a half-covered
            // edge of an adding stroke, red 128 over alpha 128 gives 1. The minimum absorbs
            // rounding, and the test avoids dividing by 0.
            value.values[k] = alpha > 0 ? std::min(row[4 * x] / 255.0f / alpha, 1.0f) : 0.0f;
        }
    }
    Matte out = matte;
    for (int y = 0; y < matte.height; ++y)
        for (int x = 0; x < matte.width; ++x) {
            const double u = (x + 0.5) / matte.width, v = (y + 0.5) / matte.height;
            const float c = coverage.sampled(u, v);
            if (c <= 0)
                continue;
            float& m = out.values[std::size_t(y) * std::size_t(matte.width) + std::size_t(x)];
            // With coverage 0.5, painted value 1 and an old value of 0.2 the result is 0.6. Pixels
            // without coverage were skipped above and keep their exact value.
            m = c * value.sampled(u, v) + (1 - c) * m;
        }
    return out;
}

} // namespace MatteEdits
} // namespace tessarin
