/*
 * Paints what lies over the photograph on the measuring stage: grid, saved measurements, object
 * box, reference segment, the measurement in progress, crops and rulers. draw() fixes the order
 * from bottom to top and hands the parts to the other methods, which read the model's state and do
 * not change it. Geometry is kept in picture pixels; a point p lands on the stage at the frame's
 * top-left corner plus p times s. Line widths, handles and labels are in stage points instead, so
 * they keep their size at every zoom.
 */
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Rulers.h"
#include "TessarinUI/Kit/TallFills.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Measure/MeasureStage.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tessarin {

namespace {

const QColor& gridColor() {
    static const QColor color(22, 24, 29);
    return color;
}

QColor faded(QColor color, double opacity) {
    // Replaces the colour's alpha rather than multiplying it. The colour comes in by value, so
    // shared theme colours stay as they are.
    color.setAlphaF(float(opacity));
    return color;
}

QPainterPath pathThrough(const std::vector<QPointF>& points, bool closed) {
    QPainterPath path;
    // front() must not be called on an empty vector; an empty path simply draws nothing.
    if (points.empty())
        return path;
    path.moveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    if (closed)
        path.closeSubpath();
    return path;
}

void handle(QPainter& painter, QPointF at, const QColor& outline) {
    painter.setPen(QPen(outline, 1.5));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(at.x() - 4, at.y() - 4, 8, 8));
}

QPen dashedPen(const QColor& color, double width, double mark, double gap) {
    QPen pen(color, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt counts dash lengths in pen widths, so the division keeps them in points: a mark of 6 and
    // a gap of 4 at width 1.5 become 4 and about 2.67. The width must therefore not be zero. The
    // flat cap keeps the marks from growing into the gaps.
    pen.setDashPattern({mark / width, gap / width});
    return pen;
}

// Darkens the picture round a square.
void shadeOutside(QPainter& painter, const QRectF& frame, const QRectF& square, double opacity) {
    QPainterPath shade;
    // With the odd-even rule a point inside both rectangles is left unfilled, which cuts the
    // square out of the shade. This holds only where the square lies inside the frame; a part
    // sticking out would be darkened as well.
    shade.setFillRule(Qt::OddEvenFill);
    shade.addRect(frame);
    shade.addRect(square);
    painter.fillPath(shade, faded(Qt::black, opacity));
}

} // namespace

// Gives the value of the points being set, or nothing while there are too few: a polygon needs
// three, a line two. A smooth polygon is passed with its placed points, not with the sampled
// curve; the type "spline" tells the scale how to treat them.
std::optional<double> MeasureStage::liveValue(const std::vector<Point>& points) const {
    const MeasureStepState& st = state();
    if (st.measureTool == MeasureTool::polygon && points.size() > 2)
        return scale_.shown(st.smoothPolygon ? QStringLiteral("spline") : QStringLiteral("polygon"), points);
    if (st.measureTool == MeasureTool::linear && points.size() > 1)
        return scale_.shown(QStringLiteral("linear"), points);
    return std::nullopt;
}

// The bubble grows to the right and down from topLeft. It is measured with the same font and
// alignment as it is drawn, plus 4 points at either side and 2 above and below: a text of 40 by 14
// gets a bubble of 48 by 18.
void MeasureStage::label(QPainter& painter, QPointF topLeft, const QString& text, const QColor& fill) const {
    const QFont font = Fonts::system(11, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const QRectF textBox = metrics.boundingRect(QRectF(0, 0, 400, 40), Qt::AlignLeft | Qt::AlignTop, text);
    const QRectF bubble(topLeft, QSizeF(textBox.width() + 8, textBox.height() + 4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(bubble, 3, 3);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(topLeft + QPointF(4, 2), textBox.size()), Qt::AlignLeft | Qt::AlignTop, text);
}

// s is stage points per picture pixel, and s times *ppm_ is stage points per millimetre: 20 pixels
// per millimetre shown at 0.25 give 5 points. Grid and rulers need that value and are left out
// while ppm_ is empty. save() and restore() keep pens, brushes and hints from reaching the caller.
void MeasureStage::draw(QPainter& painter, QSizeF area, const QRectF& frame, double s) const {
    const MeasureStepState& st = state();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (st.showGrid && ppm_)
        drawGrid(painter, area, frame, s * *ppm_);
    // Left out under the crop tool, where drawCrops() shows the draft square instead.
    if (st.measureTool != MeasureTool::crop && crop_) {
        painter.setPen(dashedPen(faded(env_.colors().stone, 0.8), 1, 5, 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(frame.left() + crop_->x * s, frame.top() + crop_->y * s, crop_->size * s,
                                crop_->size * s));
    }
    drawSaved(painter, frame, s);
    drawBox(painter, frame, s);
    if (st.refSegment) {
        painter.setPen(QPen(referenceColor(), 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(
            QPointF(frame.left() + st.refSegment->a.x * s, frame.top() + st.refSegment->a.y * s),
            QPointF(frame.left() + st.refSegment->b.x * s, frame.top() + st.refSegment->b.y * s));
    }
    drawInProgress(painter, frame, s);
    drawCrops(painter, frame, s);
    // Drawn last, so that neither the crop shade nor a label covers the rulers.
    if (st.showRuler && ppm_) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        ViewAids::rulers(painter, frame.topLeft(), s * *ppm_, area);
    }
    painter.restore();
}

// Lines on whole millimetres counted from the picture's top-left corner, each level only while its
// lines lie at least 4 points apart.
void MeasureStage::gridLines(QPainter& painter, QSizeF area, const QRectF& frame, double u) {
    // Spacing in millimetres and opacity. Both levels draw every tenth line, which makes it darker
    // still. At 5 points per millimetre both are shown; at 2 the fine level would have a step of 2
    // and is skipped, while the coarse one has 20.
    static const std::pair<double, double> levels[] = {{1, 0.055}, {10, 0.13}};
    for (const auto& [spacing, opacity] : levels) {
        const double step = u * spacing;
        if (step < 4)
            continue;
        // Filled as rectangles without antialiasing, which takes a millisecond where a path of
        // hundreds of lines took a third of a second at fine zooms; upright lines in short pieces.
        QVector<QRect> across;
        QVector<QRect> upright;
        // Starts at the last line on or before the stage's left edge, however far the picture is
        // moved. With frame.left() at -130 and a step of 20, k starts at 6 and x at -10, which is
        // skipped; the next line, at 10, is the first drawn. The step of at least 4 makes sure the
        // loop ends. The level lines below work the same way.
        for (double k = std::floor(-frame.left() / step);; ++k) {
            const double x = frame.left() + k * step;
            if (x > area.width())
                break;
            if (x >= 0)
                upright.push_back(QRect(int(std::lround(x)), 0, 1, int(std::ceil(area.height()))));
        }
        for (double k = std::floor(-frame.top() / step);; ++k) {
            const double y = frame.top() + k * step;
            if (y > area.height())
                break;
            if (y >= 0)
                across.push_back(QRect(0, int(std::lround(y)), int(std::ceil(area.width())), 1));
        }
        const QColor color = faded(gridColor(), opacity);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const QRect& line : upright)
            fillTall(painter, line, color);
        for (const QRect& line : across)
            painter.fillRect(line, color);
        painter.restore();
    }
}

// With a silhouette the grid is drawn on a layer of its own, from which the object is then cut, so
// that the grid shows round the object and never over it.
void MeasureStage::drawGrid(QPainter& painter, QSizeF area, const QRectF& frame, double u) const {
    // Nothing to cut out, so the detour through the layer is saved.
    if (silhouetteLevels_.empty()) {
        gridLines(painter, area, frame, u);
        return;
    }
    // The layer is as fine as the device: an area of 400 by 300 at a ratio of 2 needs 800 by 600
    // pixels. An empty size would give a null image, which cannot be painted on.
    const double ratio = painter.device()->devicePixelRatioF();
    const QSize pixels = (area * ratio).toSize();
    if (pixels.isEmpty())
        return;
    // The layer is kept between paints and allocated again only when its size changes. It
    // therefore still holds the last grid and has to be cleared below.
    if (gridLayer_.size() != pixels)
        gridLayer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // Lets the layer's painter work in stage points, so gridLines() gets the same numbers as when
    // it draws directly.
    gridLayer_.setDevicePixelRatio(ratio);
    gridLayer_.fill(Qt::transparent);
    QPainter layer(&gridLayer_);
    layer.setRenderHint(QPainter::Antialiasing);
    gridLines(layer, area, frame, u);
    // Only the part of the picture on the stage is cut, so a deep zoom does not scale the whole
    // silhouette.
    const QRectF visible = frame.intersected(QRectF(QPointF(0, 0), area));
    if (!visible.isEmpty()) {
        const QImage& level = silhouetteLevel(frame.width() * ratio);
        // kx and ky are silhouette pixels per stage point. With the frame at -100 and 400 wide and
        // a level 800 wide, kx is 2 and the source starts at 200.
        const double kx = level.width() / frame.width(), ky = level.height() / frame.height();
        const QRectF source((visible.left() - frame.left()) * kx, (visible.top() - frame.top()) * ky,
                            visible.width() * kx, visible.height() * ky);
        layer.setRenderHint(QPainter::SmoothPixmapTransform);
        // Takes the layer away by the alpha of the silhouette; its colours play no part, and soft
        // edges fade the grid gradually.
        layer.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        layer.drawImage(visible, level, source);
    }
    // The painter has to be finished with the layer before the layer is drawn as an image.
    layer.end();
    painter.drawImage(QRectF(QPointF(0, 0), area), gridLayer_);
}

void MeasureStage::drawSaved(QPainter& painter, const QRectF& frame, double s) const {
    const MeasureStepState& st = state();
    for (const MeasurementRow& row : saved_) {
        // The row being edited is left out, so that its saved outline does not lie beneath the one
        // being changed.
        if (st.editingMeasurement == row.id)
            continue;
        // The curve is sampled in picture pixels and scaled afterwards. The label below hangs on
        // the last placed point in row.coords, not on the last sample.
        const std::vector<Point> points =
            row.type == QStringLiteral("spline") ? Geometry::sampleClosedSpline(row.coords, 16) : row.coords;
        std::vector<QPointF> shown;
        for (const Point& p : points)
            shown.emplace_back(frame.left() + p.x * s, frame.top() + p.y * s);
        painter.setPen(QPen(faded(measureColor(), 0.7), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(pathThrough(shown, row.type != QStringLiteral("linear")));
        if (!row.coords.empty()) {
            const Point& last = row.coords.back();
            label(painter, QPointF(frame.left() + last.x * s + 8, frame.top() + last.y * s + 6),
                  st.measureSettings.format(row.value, row.unit), faded(measureColor(), 0.85));
        }
    }
}

void MeasureStage::drawBox(QPainter& painter, const QRectF& frame, double s) const {
    const MeasureStepState& st = state();
    if (!st.liveBox)
        return;
    const bool calibrating = st.measureTool == MeasureTool::calibrate;
    // While a new box is being dragged out, the old one is still in the model; it is hidden here
    // and drawInProgress() shows the dashed rectangle.
    if (calibrating && drag_ && drag_->kind == Drag::Kind::newBox)
        return;
    std::vector<QPointF> corners;
    for (const Point& p : st.liveBox->corners())
        corners.emplace_back(frame.left() + p.x * s, frame.top() + p.y * s);
    const QColor& accent = env_.colors().accent;
    // A light line on a dark one, so that the box shows on a white sheet and on black velvet alike;
    // while another tool is in use the box steps back, thin and faded.
    const double width = calibrating ? 1.5 : 1;
    const QPainterPath outline = pathThrough(corners, true);
    painter.save();
    // Applies to the outline alone; restore() brings full opacity back for the handles and the
    // size label.
    painter.setOpacity(calibrating ? 1 : 0.55);
    painter.setBrush(Qt::NoBrush);
    // The dark line shows evenly on both sides of the white one: 4.5 under 1.5 leaves 1.5 at
    // either side, 2 under 1 leaves 0.5.
    painter.setPen(QPen(faded(Qt::black, 0.8), calibrating ? width + 3 : width + 1, Qt::SolidLine,
                        Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(outline);
    painter.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(outline);
    painter.restore();
    if (calibrating)
        for (const QPointF& corner : corners)
            handle(painter, corner, accent);
    if (corners.empty())
        return;
    if (const auto size = measure().sizeMm(id_, *st.liveBox)) {
        const QString text = st.measureSettings.format(size->length, QStringLiteral("mm")) +
                             QStringLiteral(" × ") +
                             st.measureSettings.format(size->width, QStringLiteral("mm"));
        const QFontMetricsF metrics(Fonts::system(11, QFont::DemiBold));
        // label() draws downwards, so its height is needed first to set it above the corner. The 4
        // added here is the padding of label() and must match it: a text 14 high gives 18, and the
        // bubble starts 22 above the corner, leaving a gap of 4.
        const double height = metrics.boundingRect(QRectF(0, 0, 400, 40), Qt::AlignLeft, text).height() + 4;
        label(painter, QPointF(corners.front().x(), corners.front().y() - 4 - height), text, accent);
    }
}

void MeasureStage::drawInProgress(QPainter& painter, const QRectF& frame, double s) const {
    const MeasureStepState& st = state();
    const std::vector<Point>& points = st.measurePoints;
    auto shown = [&](const Point& p) { return QPointF(frame.left() + p.x * s, frame.top() + p.y * s); };
    if (st.measureTool == MeasureTool::calibrate) {
        // These are the two points begin() sets for a new box: the place of the press and the
        // pointer. The pointer may lie left of or above the press, hence normalized().
        if (points.size() == 2) {
            painter.setPen(dashedPen(env_.colors().accent, 1.5, 6, 4));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(shown(points[0]), shown(points[1])).normalized());
        }
        return;
    }
    if (st.measureTool == MeasureTool::crop || points.empty())
        return;
    // The outline closes from the third point on; with two points it is still an open line. The
    // handles below sit on the placed points only, since those are what begin() lets the user
    // grab.
    const bool closed = st.measureTool == MeasureTool::polygon && points.size() > 2;
    const std::vector<Point> line =
        closed && st.smoothPolygon ? Geometry::sampleClosedSpline(points, 16) : points;
    std::vector<QPointF> path;
    for (const Point& p : line)
        path.push_back(shown(p));
    painter.setPen(QPen(measureColor(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(pathThrough(path, closed));
    for (const Point& p : points)
        handle(painter, shown(p), measureColor());
    if (const auto value = liveValue(points))
        label(painter, shown(points.back()) + QPointF(8, 6),
              st.measureSettings.format(*value, QStringLiteral("mm")), measureColor());
}

void MeasureStage::drawCrops(QPainter& painter, const QRectF& frame, double s) const {
    const MeasureStepState& st = state();
    auto squareOf = [&](const CropSquare& c) {
        return QRectF(frame.left() + c.x * s, frame.top() + c.y * s, c.size * s, c.size * s);
    };
    // Outside the crop tool the kept crop gets a light shade and a thin line. Inside it the draft
    // gets a stronger shade, the fill guide and handles.
    if (st.measureTool != MeasureTool::crop) {
        if (st.measureCrop && st.measureCrop->size > 0) {
            const QRectF square = squareOf(*st.measureCrop);
            shadeOutside(painter, frame, square, 0.22);
            painter.setPen(QPen(faded(Qt::white, 0.8), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(square);
        }
        return;
    }
    // A press for a new crop sets a draft of size 0, which is not drawn until the pointer moves.
    // Written as a negation, the test also turns away a size that is not a number.
    if (!st.cropDraft || !(st.cropDraft->size > 0))
        return;
    const QRectF square = squareOf(*st.cropDraft);
    shadeOutside(painter, frame, square, 0.45);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawRect(square);
    // cropFill is a percentage of the square's side: a square 400 wide at 80 gives a guide of 320,
    // centred with 40 left at either side.
    const double guideSide = square.width() * st.cropFill / 100;
    const QRectF guide(square.center().x() - guideSide / 2, square.center().y() - guideSide / 2, guideSide,
                       guideSide);
    // A solid light line under dark dashes, so that the guide shows on light and dark pictures.
    painter.setPen(QPen(faded(Qt::white, 0.9), 3));
    painter.drawRect(guide);
    painter.setPen(dashedPen(faded(Qt::black, 0.7), 1.2, 6, 4));
    painter.drawRect(guide);
    for (const QPointF& corner :
         {square.topLeft(), square.topRight(), square.bottomLeft(), square.bottomRight()})
        handle(painter, corner, Qt::white);
}

} // namespace tessarin
