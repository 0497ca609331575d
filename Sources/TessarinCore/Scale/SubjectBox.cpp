/*
 * Cuts an object out of a picture with grabCut and hands it on as an alpha mask, a box or outline
 * points. A search goes from a file through a list of windows to one window, whose pixels are
 * reduced, labelled, brought back to full size and written into a mask as large as the whole
 * picture. A rough mask can take the same road, with labels of its own in place of a rectangle.
 * The windows may come from a board's corners, the tighter one first, and the search relies on
 * that order.
 */
#include "TessarinCore/Scale/SubjectBox.h"

#include "TessarinCore/Scale/Disc.h"
#include "TessarinCore/Scale/MaskEdges.h"

#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace tessarin::SubjectBox {

namespace {

// Shared by the search, which ignores a smaller window, and by boardWindows, which offers none
// smaller; a change here moves both together.
constexpr int leastWindow = 16;
// grabCut works on a reduced copy; the mask is brought back to full size with its edges interpolated.
constexpr int searchSide = 900;

// The rectangle widened outward to whole pixels.
QRect widened(const QRectF& r) {
    // QRect counts its right and bottom as the last pixel inside, so the size is passed instead of
    // the far corner. Sides at 10.2 and 19.5 go to 10 and 20, a width of 10.
    const int left = int(std::floor(r.left())), top = int(std::floor(r.top()));
    const int right = int(std::ceil(r.right())), bottom = int(std::ceil(r.bottom()));
    return QRect(left, top, right - left, bottom - top);
}

// The picture with a faint noise of its own. On flat colours (a print, a rendered scene, a
// smooth board brought down in size) grabCut's colour models collapse to points and its cut then
// takes seconds instead of a fraction of one; a level of noise keeps them sound and finds the same
// object. The noise is the same on every call, so the same picture gives the same mask.
cv::Mat dithered(const cv::Mat& picture) {
    // The noise goes below zero and sums can leave 0 to 255, so the addition is done in signed 16
    // bits; the conversion back to 8 bits clamps instead of wrapping round.
    cv::Mat noise(picture.size(), CV_16SC3);
    // A generator of its own leaves the thread's shared one, which grabCut draws from, where the
    // caller set it.
    cv::RNG generator(0x5EED);
    generator.fill(noise, cv::RNG::NORMAL, 0, 1);
    cv::Mat wide;
    picture.convertTo(wide, CV_16SC3);
    wide += noise;
    cv::Mat result;
    wide.convertTo(result, CV_8UC3);
    return result;
}

// The largest piece of what grabCut found on the region reduced by `shrink`, brought back to the
// region's size with its edge settled there; empty when nothing was found.
cv::Mat atFullSize(const cv::Mat& region, const cv::Mat& found, double shrink) {
    cv::Mat kept = MaskEdges::largestPiece(found);
    if (kept.empty())
        return {};
    if (shrink < 1) {
        cv::Mat full;
        // Interpolation leaves greys between 0 and 255 across the edge; cutting them at 128 puts
        // the edge midway instead of in steps as coarse as a reduced pixel.
        cv::resize(kept, full, region.size(), 0, 0, cv::INTER_LINEAR);
        kept = full >= 128;
    }
    // A reduced pixel covers 1 / shrink full ones, so the doubt about the edge grows as the copy
    // gets smaller: 3 pixels at full size, 4 at a shrink of 0.5, 8 at 0.225.
    const int band = std::max(3, int(std::ceil(1.5 / shrink)) + 1);
    return MaskEdges::settleEdge(region, kept, band);
}

// The foreground of the region: its border is taken as background, its inside as probably the
// object, and grabCut settles the rest on a reduced copy; the largest piece is kept and its edge
// settled at full size.
std::optional<cv::Mat> foreground(const cv::Mat& region) {
    // Capped at 1, so a small region is never enlarged; a longer side of 3600 gives 0.25.
    const double shrink = std::min(1.0, double(searchSide) / std::max(region.cols, region.rows));
    cv::Mat small;
    if (shrink < 1)
        cv::resize(region, small, cv::Size(), shrink, shrink, cv::INTER_AREA);
    else
        small = region;
    const int margin = std::max(2, int(std::lround(0.02 * std::max(small.cols, small.rows))));
    const cv::Rect seed(margin, margin, small.cols - 2 * margin, small.rows - 2 * margin);
    // A long thin region can have no inside left: 1800 × 30 is reduced to 900 × 15, the margin is
    // 18, and the height comes out negative. Such a region counts as holding no object.
    if (seed.width < 4 || seed.height < 4)
        return std::nullopt;
    cv::Mat labels, background, object;
    // grabCut seeds its colour models from the thread's random generator, whose state every earlier
    // call moves on: the same picture must give the same object whatever ran before it.
    cv::theRNG().state = 0x1234ABCD;
    cv::grabCut(dithered(small), labels, seed, background, object, 5, cv::GC_INIT_WITH_RECT);
    // grabCut writes four label values; the certain and the probable foreground together become a
    // mask of 0 and 255.
    cv::Mat found = (labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD);
    // Opening removes specks and threads narrower than the kernel, which could otherwise tie a
    // stray patch to the object and carry it into the largest piece.
    cv::morphologyEx(found, found, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_ELLIPSE, {3, 3}));
    const cv::Mat full = atFullSize(region, found, shrink);
    if (full.empty())
        return std::nullopt;
    // Settling redraws the edge and may split bits off, so the largest piece is chosen a second
    // time.
    cv::Mat settled = MaskEdges::largestPiece(full);
    if (settled.empty())
        return std::nullopt;
    return settled;
}

} // namespace

// The mask spans the whole picture even when only a window was searched, so its coordinates need
// no offset; pixels outside the window stay 0.
std::optional<SubjectMask> mask(const Picture& of, const std::optional<QRectF>& within) {
    const int width = of.width(), height = of.height();
    if (of.isNull() || width <= 0 || height <= 0)
        return std::nullopt;
    QRect searched(0, 0, width, height);
    if (within) {
        // Widened first and clipped after, so a window partly outside the picture is judged by the
        // part inside it. One that is too small falls back to the whole picture.
        const QRect cut = widened(*within).intersected(searched);
        if (cut.width() >= leastWindow && cut.height() >= leastWindow)
            searched = cut;
    }
    std::vector<std::uint8_t> rgb = of.srgb8Pixels();
    // The matrix below is only a view on this buffer with three bytes to a pixel, so a buffer of
    // another size would be read out of bounds.
    if (rgb.size() != size_t(width) * size_t(height) * 3)
        return std::nullopt;
    const cv::Mat picture(height, width, CV_8UC3, rgb.data());
    // The clone gives the region its own memory with no gaps between rows, apart from `rgb`.
    const cv::Mat region =
        picture(cv::Rect(searched.x(), searched.y(), searched.width(), searched.height())).clone();
    std::optional<cv::Mat> found;
    try {
        found = foreground(region);
    } catch (const cv::Exception&) {
        // An OpenCV failure is reported like a picture without an object.
        return std::nullopt;
    }
    if (!found)
        return std::nullopt;
    SubjectMask result{std::vector<std::uint8_t>(size_t(width) * size_t(height), 0), width, height};
    for (int i = 0; i < found->rows && searched.y() + i < height; ++i) {
        const std::uint8_t* row = found->ptr<std::uint8_t>(i);
        for (int j = 0; j < found->cols && searched.x() + j < width; ++j)
            result.alpha[size_t(searched.y() + i) * size_t(width) + size_t(searched.x() + j)] = row[j];
    }
    return result;
}

// A quarter of the shorter side, cut to a whole number, plus 8: a box of 200 × 80 gets 28 pixels.
// The constant keeps some ground round even a tiny object.
int groundAround(double width, double height) {
    return int(0.25 * std::min(width, height)) + 8;
}

// Returns a mask of the whole picture's size, like the search. The rough mask must have exactly
// the picture's size and at least one pixel from 128 up, else there is no result.
std::optional<SubjectMask> refined(const Picture& of, const SubjectMask& rough) {
    const int width = of.width(), height = of.height();
    const std::optional<MaskBox> box = bounds(rough);
    if (of.isNull() || rough.width != width || rough.height != height || !box)
        return std::nullopt;
    const int margin = groundAround(box->w, box->h);
    const QRect searched =
        QRect(int(box->x) - margin, int(box->y) - margin, int(box->w) + 2 * margin, int(box->h) + 2 * margin)
            .intersected(QRect(0, 0, width, height));
    std::vector<std::uint8_t> rgb = of.srgb8Pixels();
    if (rgb.size() != size_t(width) * size_t(height) * 3)
        return std::nullopt;
    const cv::Rect cut(searched.x(), searched.y(), searched.width(), searched.height());
    const cv::Mat region = cv::Mat(height, width, CV_8UC3, rgb.data())(cut).clone();
    // The const_cast only satisfies the matrix constructor: the view is read once, and the
    // comparison writes into a new matrix, so `rough` is not changed.
    cv::Mat roughRegion =
        cv::Mat(height, width, CV_8UC1, const_cast<std::uint8_t*>(rough.alpha.data()))(cut) >= 128;
    const double shrink = std::min(1.0, double(searchSide) / std::max(region.cols, region.rows));
    cv::Mat small, smallRough;
    cv::resize(region, small, cv::Size(), shrink, shrink, cv::INTER_AREA);
    // Sized by `small` itself, not by the factor again, so that labels and pixels match exactly;
    // nearest neighbour keeps the values at 0 and 255.
    cv::resize(roughRegion, smallRough, small.size(), 0, 0, cv::INTER_NEAREST);
    // The rough mask's core is the object and what lies well beyond it the ground; grabCut settles
    // the band between.
    const int reach = std::max(2, int(std::lround(0.06 * std::min(box->w, box->h) * shrink)));
    const cv::Mat kernel = Morphology::disc(reach);
    cv::Mat core, beyond;
    cv::erode(smallRough, core, kernel);
    cv::dilate(smallRough, beyond, kernel);
    // The order matters, as a later label overwrites an earlier one on ever smaller areas: ground
    // everywhere, then the widened mask, the mask itself and its core. Reversed, the core would
    // end as probable ground.
    cv::Mat labels(small.size(), CV_8UC1, cv::Scalar(cv::GC_BGD));
    labels.setTo(cv::GC_PR_BGD, beyond);
    labels.setTo(cv::GC_PR_FGD, smallRough);
    labels.setTo(cv::GC_FGD, core);
    cv::Mat background, object;
    // The same fixed state as in `foreground`, and for the same reason: the result must not depend
    // on earlier calls.
    cv::theRNG().state = 0x1234ABCD;
    try {
        // With GC_INIT_WITH_MASK the labels are the starting point and the empty rectangle is
        // ignored.
        cv::grabCut(dithered(small), labels, cv::Rect(), background, object, 3, cv::GC_INIT_WITH_MASK);
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
    cv::Mat settled = atFullSize(region, (labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD), shrink);
    if (settled.empty())
        return std::nullopt;
    settled = MaskEdges::largestPiece(settled);
    if (settled.empty())
        return std::nullopt;
    SubjectMask result{std::vector<std::uint8_t>(size_t(width) * size_t(height), 0), width, height};
    for (int i = 0; i < settled.rows; ++i)
        std::copy_n(settled.ptr<std::uint8_t>(i), settled.cols,
                    result.alpha.begin() + std::ptrdiff_t(size_t(cut.y + i) * size_t(width) + size_t(cut.x)));
    return result;
}

// Without windows the whole picture is searched. A window in which nothing is found is passed
// over.
std::optional<SubjectMask> mask(const Picture& of, const std::vector<QRectF>& windows) {
    if (windows.empty())
        return mask(of, std::optional<QRectF>());
    std::optional<SubjectMask> last;
    for (size_t k = 0; k < windows.size(); ++k) {
        std::optional<SubjectMask> m = mask(of, std::optional<QRectF>(windows[k]));
        if (!m)
            continue;
        const std::optional<MaskBox> b = bounds(*m);
        const QRect w = widened(windows[k]);
        // An object reaching the window's edge is probably cut off by it, so a wider window gets
        // its turn. The box must stay more than 2 pixels clear on all four sides: in a window from
        // 100 to 300 it has to begin after 102 and end before 298.
        if (!b || k + 1 == windows.size() ||
            (b->x > w.left() + 2 && b->y > w.top() + 2 && b->x + b->w < w.left() + w.width() - 2 &&
             b->y + b->h < w.top() + w.height() - 2))
            return m;
        // Kept in case the later windows find nothing: a mask that touches its window is still
        // better than none.
        last = std::move(m);
    }
    return last;
}

std::optional<SubjectMask> mask(const QString& in, const std::vector<QRectF>& within) {
    const Picture picture = decodedPicture(in);
    if (picture.isNull())
        return std::nullopt;
    return mask(picture, within);
}

std::optional<Found> find(const QString& in, const std::vector<QRectF>& within) {
    const std::optional<SubjectMask> found = mask(in, within);
    const std::optional<MaskBox> box = found ? bounds(*found) : std::nullopt;
    if (!box)
        return std::nullopt;
    return Found{*box, double(found->width), double(found->height)};
}

// The limits start crossed over, so the first object pixel sets all four, and `right` stays at -1
// only when there is none. Both ends count: columns 3 to 7 give a width of 5.
std::optional<MaskBox> bounds(const SubjectMask& mask) {
    int left = mask.width, right = -1, top = mask.height, bottom = -1;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.alpha[size_t(y) * size_t(mask.width) + size_t(x)] >= 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return std::nullopt;
    return MaskBox{double(left), double(top), double(right - left + 1), double(bottom - top + 1)};
}

// Gaps within a row are ignored, as they cannot change the hull. In row 4 with object pixels from
// 3 to 7 the points are (3, 4), (3, 5), (8, 4) and (8, 5); rows without any add none.
std::vector<Point> edgePoints(const SubjectMask& mask) {
    std::vector<Point> points;
    for (int y = 0; y < mask.height; ++y) {
        const std::uint8_t* row = mask.alpha.data() + size_t(y) * size_t(mask.width);
        int first = -1, last = -1;
        for (int x = 0; x < mask.width; ++x)
            if (row[x] >= 128) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
            continue;
        points.insert(points.end(),
                      {Point{double(first), double(y)}, Point{double(first), double(y + 1)},
                       Point{double(last + 1), double(y)}, Point{double(last + 1), double(y + 1)}});
    }
    return points;
}

namespace {

// The sign of the cross product tells on which side of an edge the point lies; inside a convex
// outline it is the same for each edge, whichever way the corners run. A point on an edge's line
// gives no sign and does not count against it.
bool inside(const std::vector<Point>& quad, Point p) {
    int sign = 0;
    for (size_t k = 0; k < quad.size(); ++k) {
        const Point a = quad[k], b = quad[(k + 1) % quad.size()];
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (std::abs(cross) <= 1e-9)
            continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return false;
        sign = s;
    }
    return true;
}

} // namespace

std::vector<QRectF> boardWindows(const RectifyRecipe& board, int previewWidth, int previewHeight, int width,
                                 int height) {
    const std::optional<std::vector<Point>> interior = board.interiorPx();
    if (!interior || interior->size() != 4 || previewWidth <= 0 || previewHeight <= 0)
        return {};
    const double sx = double(width) / previewWidth, sy = double(height) / previewHeight;
    // The corners only carry over when both axes scale alike to within 1 %. A 1000 × 750 preview
    // fits a 4000 × 3000 picture (4 and 4) but not one of 4000 × 2000 (4 and 2.67).
    if (std::abs(sx - sy) >= 0.01 * std::max(sx, sy))
        return {};
    std::vector<Point> corners;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY, cx = 0, cy = 0;
    for (const Point& p : *interior) {
        const Point q{p.x * sx, p.y * sy};
        corners.push_back(q);
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
        cx += q.x / 4;
        cy += q.y / 4;
    }
    const QRectF bounding(minX, minY, maxX - minX, maxY - minY);
    // A rectangle with the shape of the bounding box, shrunk to the fraction `t` and centred on
    // the mean of the four corners.
    const auto centred = [&](double t) {
        return QRectF(cx - t * bounding.width() / 2, cy - t * bounding.height() / 2, t * bounding.width(),
                      t * bounding.height());
    };
    // Halving finds the largest such rectangle whose corners all lie within the board. `lo` is
    // either 0 or a fraction that fitted, so the result errs on the small side; this holds for a
    // convex board, where whatever fits still fits when smaller.
    double lo = 0, hi = 1;
    for (int step = 0; step < 30; ++step) {
        const double mid = (lo + hi) / 2;
        const QRectF r = centred(mid);
        if (inside(corners, {r.left(), r.top()}) && inside(corners, {r.right(), r.top()}) &&
            inside(corners, {r.right(), r.bottom()}) && inside(corners, {r.left(), r.bottom()}))
            lo = mid;
        else
            hi = mid;
    }
    const QRectF picture(0, 0, width, height);
    std::vector<QRectF> windows;
    const QRectF inner = centred(lo).intersected(picture);
    const bool innerIsWindow =
        !inner.isEmpty() && inner.width() >= leastWindow && inner.height() >= leastWindow;
    if (innerIsWindow)
        windows.push_back(inner);
    const QRectF outer = bounding.intersected(picture);
    if (outer.isEmpty() || outer.width() < leastWindow || outer.height() < leastWindow)
        return windows;
    // For a board seen nearly straight on the two windows almost coincide, and searching the
    // second would only repeat the first.
    if (innerIsWindow && std::abs(inner.width() - outer.width()) < 4 &&
        std::abs(inner.height() - outer.height()) < 4)
        return windows;
    // The outer window goes last because the search accepts the last window's mask even if it
    // touches the edge.
    windows.push_back(outer);
    return windows;
}

} // namespace tessarin::SubjectBox
