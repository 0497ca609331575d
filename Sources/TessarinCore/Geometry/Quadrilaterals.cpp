/*
 * Turns traced borders into four-cornered outlines through a chain of tests: length, four corners
 * left after simplification, turns all one way, long enough sides and distance from the picture's
 * edge. A contour that fails one is dropped without a report. Simplification and the side test
 * measure against the contour's own traced perimeter, so they scale with the shape. No state
 * outlives a call.
 */
#include "TessarinCore/Geometry/Quadrilaterals.h"

#include "TessarinCore/Geometry/Contours.h"
#include "TessarinCore/Geometry/GrayImage.h"

#include <algorithm>
#include <cmath>

namespace tessarin::Quadrilaterals {

namespace {

double distance(Point p, Point q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

double crossOfTurn(Point a, Point b, Point c) {
    return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

} // namespace

std::vector<Quad> find(const GrayImage& thresholded, const Limits& limits) {
    std::vector<Quad> quads;
    const int minPoints = int(std::max(limits.minPerimeter, 8.0));
    // A border of more points than the longest perimeter allowed, plus one, is longer than that
    // perimeter: it is abandoned while traced.
    const long maxPoints = long(std::min(limits.maxPerimeter, 1e15)) + 2;
    Contours::traceEach(thresholded, minPoints, maxPoints, [&](const Contours::Contour& contour) {
        // Traced neighbours are one step or one diagonal apart; only the closing join may be longer.
        double perimeter = 0;
        for (size_t i = 0; i + 1 < contour.size(); ++i)
            perimeter += contour[i].x != contour[i + 1].x && contour[i].y != contour[i + 1].y ? M_SQRT2 : 1.0;
        perimeter += distance(contour.back(), contour.front());
        if (perimeter < limits.minPerimeter || perimeter > limits.maxPerimeter)
            return;
        // The tolerance grows with the outline: at a share of 0.03, a perimeter of 400 pixels
        // allows 12.
        const Contours::Contour polygon =
            Contours::approximatePolygon(contour, limits.epsilonShare * perimeter);
        if (polygon.size() != 4)
            return;
        Quad q = {polygon[0], polygon[1], polygon[2], polygon[3]};
        bool positive = false;
        bool negative = false;
        for (int i = 0; i < 4; ++i) {
            // The sign tells which way the outline turns at the middle corner: (0,0), (10,0),
            // (10,10) gives 10·10 − 0·0 = 100. A bow-tie turns both ways and is dropped, while
            // three corners in line give 0 and set neither flag.
            const double turn = crossOfTurn(q[i], q[(i + 1) % 4], q[(i + 2) % 4]);
            positive = positive || turn > 0;
            negative = negative || turn < 0;
        }
        if (positive && negative)
            return;
        bool usable = true;
        for (int i = 0; i < 4 && usable; ++i) {
            usable = distance(q[i], q[(i + 1) % 4]) >= limits.minSideShare * perimeter &&
                     q[i].x >= limits.margin && q[i].x <= thresholded.width - limits.margin &&
                     q[i].y >= limits.margin && q[i].y <= thresholded.height - limits.margin;
        }
        if (!usable)
            return;
        // Exchanging the second and fourth corners reverses the direction and keeps the first
        // corner where it was.
        if (Contours::signedArea2({q.begin(), q.end()}) < 0)
            std::swap(q[1], q[3]);
        quads.push_back(q);
    });
    return quads;
}

Point centre(const Quad& q) {
    return {(q[0].x + q[1].x + q[2].x + q[3].x) / 4, (q[0].y + q[1].y + q[2].y + q[3].y) / 4};
}

} // namespace tessarin::Quadrilaterals
