/*
 * Turns presses and drags on the stage into changes of the measure model. begin() decides from the
 * active tool and the place of the press what is grabbed and notes it in drag_; move() applies the
 * pointer's position to that, and end() clears drag_ and has the model keep the result. Positions
 * are in picture pixels, while the reach of a press is in stage points and is divided by s, so it
 * feels the same at every zoom.
 */
#include "TessarinUI/Measure/MeasureStage.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"

#include <cmath>
#include <limits>

namespace tessarin {

namespace {

// Hit radii in stage points.
constexpr double cornerReach = 10;
constexpr double pointReach = 8;

double gestureDistance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

double distanceToSegment(Point p, Point a, Point b) {
    const double vx = b.x - a.x;
    const double vy = b.y - a.y;
    const double length2 = vx * vx + vy * vy;
    Point foot = a;
    // Projects p on the line and clamps to the segment: from (0, 0) to (10, 0) with p at (13, 4),
    // t is 1.3, becomes 1, and the distance is 5. A segment without length keeps a as its foot,
    // which avoids dividing by zero.
    if (length2 > 0) {
        const double t = std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / length2, 0.0, 1.0);
        foot = {a.x + t * vx, a.y + t * vy};
    }
    return gestureDistance(p, foot);
}

// A box changed by hand: its millimetres are unknown until the model keeps it.
AutoDims handBox(const AutoDims& from, const std::vector<Point>& corners) {
    AutoDims box;
    box.bbox = PixelBox::extentOf(corners);
    box.imgW = from.imgW;
    box.imgH = from.imgH;
    box.metric = from.metric;
    box.shape = from.shape;
    box.manual = true;
    box.quad = corners;
    return box;
}

std::vector<Point> squareCorners(const CropSquare& c) {
    // Opposite corners are at i and 3 - i, which begin() relies on when it resizes. This is not
    // the order round the square.
    return {{c.x, c.y}, {c.x + c.size, c.y}, {c.x, c.y + c.size}, {c.x + c.size, c.y + c.size}};
}

} // namespace

// The tests run from the smallest target to the largest, and the first hit wins. A corner also
// lies on two sides, and a side borders the inside, so in another order corners or sides could no
// longer be grabbed.
void MeasureStage::begin(Point p, double s) {
    MeasureModel& m = measure();
    const MeasureStepState& st = state();
    drag_ = Drag{};
    switch (st.measureTool) {
    case MeasureTool::calibrate: {
        // Remembered before anything changes; end() compares with it and hands it to keepBox().
        boxBefore_ = st.liveBox;
        if (!st.liveBox) {
            drag_->kind = Drag::Kind::newBox;
            m.setMeasurePoints({p, p});
            return;
        }
        const std::vector<Point> corners = st.liveBox->corners();
        // The reach grows in picture pixels as the zoom falls: 10 points at s = 0.5 are 20 pixels.
        for (size_t i = 0; i < corners.size(); ++i)
            if (gestureDistance(corners[i], p) <= cornerReach / s) {
                // Takes the padlock's state and the box as they are at the press; move() uses
                // these for the whole drag.
                drag_ = Drag{Drag::Kind::corner, int(i), st.boxLocked, {}, st.liveBox};
                return;
            }
        if (auto segment = pickSegment(p, s)) {
            m.setRefSegment(std::move(segment));
            return;
        }
        const PixelBox& b = st.liveBox->bbox;
        // Tests the upright extent, so a press beside a tilted box but within its extent moves it
        // too.
        if (b.x <= p.x && p.x <= b.x + b.w && b.y <= p.y && p.y <= b.y + b.h) {
            drag_ = Drag{Drag::Kind::move, 0, true, p, st.liveBox};
            return;
        }
        drag_->kind = Drag::Kind::newBox;
        m.setMeasurePoints({p, p});
        return;
    }
    case MeasureTool::crop: {
        if (st.cropDraft) {
            const std::vector<Point> corners = squareCorners(*st.cropDraft);
            for (size_t i = 0; i < corners.size(); ++i)
                if (gestureDistance(corners[i], p) <= cornerReach / s) {
                    // Holds the corner opposite the grabbed one as the fixed point: grabbing
                    // corner 0, top left, holds corner 3, bottom right.
                    drag_ = Drag{Drag::Kind::cropResize, 0, true, corners[3 - i], std::nullopt};
                    return;
                }
            const CropSquare& c = *st.cropDraft;
            if (c.x <= p.x && p.x <= c.x + c.size && c.y <= p.y && p.y <= c.y + c.size) {
                // Here the point is the offset of the press from the square's top-left corner, not
                // the press itself: a square at (100, 50) pressed at (130, 70) stores (30, 20),
                // which move() subtracts again.
                drag_ = Drag{Drag::Kind::cropMove, 0, true, {p.x - c.x, p.y - c.y}, std::nullopt};
                return;
            }
        }
        drag_ = Drag{Drag::Kind::cropNew, 0, true, p, std::nullopt};
        m.setCropDraft(CropSquare{p.x, p.y, 0});
        return;
    }
    case MeasureTool::linear:
    case MeasureTool::polygon: {
        for (size_t i = 0; i < st.measurePoints.size(); ++i)
            if (gestureDistance(st.measurePoints[i], p) <= pointReach / s) {
                drag_ = Drag{Drag::Kind::vertex, int(i), true, {}, std::nullopt};
                return;
            }
        if (auto segment = pickSegment(p, s)) {
            m.setRefSegment(std::move(segment));
            return;
        }
        // The new point is grabbed at once under its own index, so one press can both set it and
        // drag it into place.
        std::vector<Point> points = st.measurePoints;
        points.push_back(p);
        m.setMeasurePoints(points);
        drag_ = Drag{Drag::Kind::vertex, int(points.size()) - 1, true, {}, std::nullopt};
        return;
    }
    }
}

void MeasureStage::move(Point p) {
    if (!drag_)
        return;
    MeasureModel& m = measure();
    const MeasureStepState& st = state();
    switch (drag_->kind) {
    case Drag::Kind::nothing:
        return;
    case Drag::Kind::vertex:
        // The model's list may have become shorter since the press, so the index is checked on
        // each move.
        if (drag_->index < int(st.measurePoints.size())) {
            std::vector<Point> points = st.measurePoints;
            points[size_t(drag_->index)] = p;
            m.setMeasurePoints(std::move(points));
        }
        return;
    case Drag::Kind::newBox:
        if (st.measurePoints.size() == 2)
            m.setMeasurePoints({st.measurePoints[0], p});
        return;
    case Drag::Kind::corner: {
        // Works from the box as it was at the press, not from the live one, so steps do not add up
        // and a pointer that returns brings the shape back.
        const AutoDims& box = *drag_->box;
        const Point q{std::max(std::min(p.x, box.imgW), 0.0), std::max(std::min(p.y, box.imgH), 0.0)};
        std::vector<Point> corners = box.corners();
        // Closed, the whole box is stretched about the opposite corner; open, only the grabbed
        // corner moves.
        if (drag_->locked) {
            corners = stretched(corners, drag_->index, q);
        } else if (drag_->index < int(corners.size())) {
            corners[size_t(drag_->index)] = q;
        }
        m.setLiveBox(handBox(box, corners));
        return;
    }
    case Drag::Kind::move: {
        const AutoDims& box = *drag_->box;
        const double dx = p.x - drag_->point.x;
        const double dy = p.y - drag_->point.y;
        if (box.quad) {
            std::vector<Point> quad = *box.quad;
            for (Point& q : quad)
                q = {std::clamp(q.x + dx, 0.0, box.imgW), std::clamp(q.y + dy, 0.0, box.imgH)};
            m.setLiveBox(handBox(box, quad));
        } else {
            const PixelBox& b = box.bbox;
            // Limits the position and keeps the size: a box 200 wide in a picture 1000 wide stops
            // at 800. The lower limit is applied last, so a box wider than the picture rests at 0.
            const double x = std::max(std::min(b.x + dx, box.imgW - b.w), 0.0);
            const double y = std::max(std::min(b.y + dy, box.imgH - b.h), 0.0);
            AutoDims moved = handBox(box, {{x, y}, {x + b.w, y}, {x + b.w, y + b.h}, {x, y + b.h}});
            // handBox() has stored the corners as a quad. Taking it out keeps an upright box
            // upright, and pickSegment() goes on naming its sides width and height.
            moved.bbox = {x, y, b.w, b.h};
            moved.quad.reset();
            m.setLiveBox(std::move(moved));
        }
        return;
    }
    case Drag::Kind::cropNew:
    case Drag::Kind::cropResize: {
        const Point a = drag_->point;
        // The longer of the two distances becomes the side, and the square opens towards the
        // pointer: from (100, 100) to (60, 130) the side is 40 and the top-left corner is (60,
        // 100). The model's fitted() has the last word on the result.
        const double c = std::max(std::abs(p.x - a.x), std::abs(p.y - a.y));
        m.setCropDraft(m.fitted({p.x < a.x ? a.x - c : a.x, p.y < a.y ? a.y - c : a.y, c}));
        return;
    }
    case Drag::Kind::cropMove:
        if (st.cropDraft)
            m.setCropDraft(m.fitted({p.x - drag_->point.x, p.y - drag_->point.y, st.cropDraft->size}));
        return;
    }
}

void MeasureStage::end() {
    if (!drag_)
        return;
    MeasureModel& m = measure();
    const MeasureStepState& st = state();
    // Copied and cleared before the model is called, so code that runs during those calls, such as
    // drawBox(), finds no drag in progress. A second end() does nothing.
    const Drag ended = *drag_;
    drag_.reset();
    switch (ended.kind) {
    case Drag::Kind::cropNew:
    case Drag::Kind::cropMove:
    case Drag::Kind::cropResize:
        m.saveCropDraft(id_);
        break;
    case Drag::Kind::corner:
    case Drag::Kind::move:
        // A press that moved nothing leaves the box equal to the one before, and nothing is kept.
        if (st.liveBox != boxBefore_)
            m.keepBox(id_, boxBefore_);
        break;
    case Drag::Kind::newBox: {
        // Copied first, because st refers to the model's own state and the next line empties the
        // list there.
        const std::vector<Point> taken = st.measurePoints;
        m.setMeasurePoints({});
        if (taken.size() == 2) {
            const Point a = taken[0];
            const Point b = taken[1];
            // Both sides must measure at least 4 picture pixels, so a mere click makes no box. The
            // corners may come in any order: a drag from (300, 200) to (100, 50) gives a box at
            // (100, 50), 200 wide and 150 high.
            if (std::abs(b.x - a.x) >= 4 && std::abs(b.y - a.y) >= 4)
                m.drawBox(id_,
                          {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
        }
        break;
    }
    // move() has already written the point to the model.
    case Drag::Kind::vertex:
    case Drag::Kind::nothing:
        break;
    }
    update();
}

// Gathers the segments the active tool offers and returns the nearest one within reach of p, or
// nothing. Of two equally near ones the earlier wins.
std::optional<RefSegment> MeasureStage::pickSegment(Point p, double s) const {
    const MeasureStepState& st = state();
    std::vector<RefSegment> candidates;
    const std::vector<Point>& points = st.measurePoints;
    if (st.measureTool == MeasureTool::polygon && points.size() >= 2) {
        for (size_t i = 0; i + 1 < points.size(); ++i)
            candidates.push_back({points[i], points[i + 1], QStringLiteral("polygon edge"), false});
        // The closing edge exists from three points on; with two it would repeat the only edge
        // backwards.
        if (points.size() > 2)
            candidates.push_back({points.back(), points.front(), QStringLiteral("polygon edge"), false});
    } else if (st.measureTool == MeasureTool::linear && points.size() >= 2) {
        for (size_t i = 0; i + 1 < points.size(); ++i)
            candidates.push_back({points[i], points[i + 1], QStringLiteral("line"), false});
    } else if (st.measureTool == MeasureTool::calibrate && st.liveBox) {
        const std::vector<Point> corners = st.liveBox->corners();
        static const QString sides[] = {QStringLiteral("box width"), QStringLiteral("box height")};
        for (size_t j = 0; j < corners.size(); ++j) {
            // An upright box has alternating widths and heights; the sides of a free quad are only
            // numbered, from 1.
            const QString label =
                st.liveBox->quad ? QStringLiteral("side ") + QString::number(j + 1) : sides[j % 2];
            candidates.push_back({corners[j], corners[(j + 1) % corners.size()], label, true});
        }
    }
    std::optional<RefSegment> nearest;
    double best = std::numeric_limits<double>::infinity();
    for (const RefSegment& candidate : candidates) {
        const double d = distanceToSegment(p, candidate.a, candidate.b);
        if (d <= pointReach / s && d < best) {
            best = d;
            nearest = candidate;
        }
    }
    return nearest;
}

// Resizes the box from one corner while the opposite one stays put. It first finds the tilt of the
// smallest rectangle round the corners that has a side along one of theirs, then scales separately
// along and across that tilt. A tilted rectangle so stays a rectangle. With fewer than three
// corners or an index out of range the corners come back unchanged.
std::vector<Point> MeasureStage::stretched(const std::vector<Point>& corners, int corner, Point to) {
    const size_t n = corners.size();
    if (n < 3 || corner < 0 || size_t(corner) >= n)
        return corners;
    double theta = 0;
    double best = std::numeric_limits<double>::infinity();
    for (size_t j = 0; j < n; ++j) {
        const Point& a = corners[j];
        const Point& b = corners[(j + 1) % n];
        // Two corners in the same place give no direction to try.
        if (std::hypot(b.x - a.x, b.y - a.y) <= 1e-6)
            continue;
        const double angle = std::atan2(b.y - a.y, b.x - a.x);
        double minU = std::numeric_limits<double>::infinity(), maxU = -minU, minV = minU, maxV = -minU;
        for (const Point& k : corners) {
            const double u = std::cos(angle) * k.x + std::sin(angle) * k.y;
            const double v = std::cos(angle) * k.y - std::sin(angle) * k.x;
            minU = std::min(minU, u);
            maxU = std::max(maxU, u);
            minV = std::min(minV, v);
            maxV = std::max(maxV, v);
        }
        const double area = (maxU - minU) * (maxV - minV);
        // The margin lets the first of several equal tilts win, so rounding does not make the
        // choice jump between sides.
        if (area < best - 1e-6) {
            theta = angle;
            best = area;
        }
    }
    // Half the way round is the opposite corner: with four corners, 1 is held by 3.
    const Point anchor = corners[(size_t(corner) + n / 2) % n];
    const double c = std::cos(theta);
    const double t = std::sin(theta);
    const double dx = corners[size_t(corner)].x - anchor.x;
    const double dy = corners[size_t(corner)].y - anchor.y;
    const double along = c * dx + t * dy;
    const double across = c * dy - t * dx;
    const double qx = to.x - anchor.x;
    const double qy = to.y - anchor.y;
    const double qa = c * qx + t * qy;
    const double qc = c * qy - t * qx;
    // The scale is the pointer's distance from the anchor over the corner's own: 300 over 200
    // gives 1.5. The floor of 0.02 keeps the box from collapsing or flipping over when the pointer
    // passes the anchor. Where the corner has no extent along an axis, that axis keeps its scale
    // and nothing is divided by zero.
    const double ka = std::abs(along) > 1e-6 ? std::max(qa / along, 0.02) : 1;
    const double kc = std::abs(across) > 1e-6 ? std::max(qc / across, 0.02) : 1;
    std::vector<Point> result;
    for (const Point& k : corners) {
        const double x = k.x - anchor.x;
        const double y = k.y - anchor.y;
        // Turns the offset into the box's axes, scales it there and turns it back. The anchor's
        // offset is zero, so it stays exactly where it was.
        const double e = ka * (c * x + t * y);
        const double f = kc * (c * y - t * x);
        result.push_back({anchor.x + c * e - t * f, anchor.y + t * e + c * f});
    }
    return result;
}

} // namespace tessarin
