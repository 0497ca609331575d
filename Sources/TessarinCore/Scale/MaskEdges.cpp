#include "TessarinCore/Scale/MaskEdges.h"

#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Scale/Disc.h"
#include "TessarinCore/Scale/Quantiles.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace tessarin::MaskEdges {

// The largest 8-connected piece of a binary mask; empty when there is none.
cv::Mat largestPiece(const cv::Mat& binary) {
    cv::Mat components, stats, centroids;
    const int count = cv::connectedComponentsWithStats(binary, components, stats, centroids, 8);
    int largest = 0;
    for (int k = 1; k < count; ++k)
        if (largest == 0 || stats.at<int>(k, cv::CC_STAT_AREA) > stats.at<int>(largest, cv::CC_STAT_AREA))
            largest = k;
    if (largest == 0)
        return {};
    return components == largest;
}

cv::Rect pieceBox(const cv::Mat& stats, int k) {
    return {stats.at<int>(k, cv::CC_STAT_LEFT), stats.at<int>(k, cv::CC_STAT_TOP),
            stats.at<int>(k, cv::CC_STAT_WIDTH), stats.at<int>(k, cv::CC_STAT_HEIGHT)};
}

int labelledPieces(const cv::Mat& binary, cv::Mat& labels, cv::Mat& stats, int connectivity) {
    const int count = cv::connectedComponents(binary, labels, connectivity, CV_32S);
    // Left, top, right and bottom; the rows come in order, so a piece's top is where it is first met.
    std::vector<std::array<int, 4>> bounds(size_t(count), {0, -1, 0, 0});
    std::vector<int> areas(size_t(count), 0);
    for (int y = 0; y < labels.rows; ++y) {
        const int* row = labels.ptr<int>(y);
        const std::uint8_t* set = binary.ptr<std::uint8_t>(y);
        for (int x = 0; x < labels.cols; ++x) {
            // Most of a mask is ground: eight pixels of it are passed at once.
            if (std::uint64_t eight = 0; x + 8 <= labels.cols) {
                std::memcpy(&eight, set + x, sizeof eight);
                if (eight == 0) {
                    x += 7;
                    continue;
                }
            }
            if (const int l = row[x]) {
                std::array<int, 4>& b = bounds[size_t(l)];
                if (b[1] < 0)
                    b = {x, y, x, y};
                b[0] = std::min(b[0], x);
                b[2] = std::max(b[2], x);
                b[3] = y;
                ++areas[size_t(l)];
            }
        }
    }
    stats = cv::Mat::zeros(count, cv::CC_STAT_MAX, CV_32S);
    for (int k = 1; k < count; ++k) {
        int* s = stats.ptr<int>(k);
        const std::array<int, 4>& b = bounds[size_t(k)];
        s[cv::CC_STAT_LEFT] = b[0];
        s[cv::CC_STAT_TOP] = b[1];
        s[cv::CC_STAT_WIDTH] = b[2] - b[0] + 1;
        s[cv::CC_STAT_HEIGHT] = b[3] - b[1] + 1;
        s[cv::CC_STAT_AREA] = areas[size_t(k)];
    }
    return count;
}

cv::Rect grownWithin(const cv::Rect& box, int by, cv::Size size) {
    return (box + cv::Size(2 * by, 2 * by) - cv::Point(by, by)) & cv::Rect({0, 0}, size);
}

cv::Mat piecesKept(const cv::Mat& binary, const cv::Mat& objects, double share) {
    cv::Mat components, stats, centroids;
    const int count = cv::connectedComponentsWithStats(binary, components, stats, centroids, 8);
    int largest = 0;
    for (int k = 1; k < count; ++k)
        largest = std::max(largest, stats.at<int>(k, cv::CC_STAT_AREA));
    if (largest == 0)
        return {};
    std::vector<std::uint8_t> kept(size_t(count), 0);
    for (int k = 1; k < count; ++k)
        kept[size_t(k)] = stats.at<int>(k, cv::CC_STAT_AREA) >= share * largest ? 255 : 0;
    // Each object's own piece: the one that holds most of it.
    cv::Mat objectLabels;
    const int objectCount = cv::connectedComponents(objects, objectLabels, 8);
    std::vector<int> overlaps(size_t(objectCount) * size_t(count), 0);
    for (int y = 0; y < binary.rows; ++y) {
        const int* k = components.ptr<int>(y);
        const int* o = objectLabels.ptr<int>(y);
        for (int x = 0; x < binary.cols; ++x)
            if (k[x] > 0 && o[x] > 0)
                ++overlaps[size_t(o[x]) * size_t(count) + size_t(k[x])];
    }
    for (int o = 1; o < objectCount; ++o) {
        const auto row = overlaps.begin() + std::ptrdiff_t(o) * count;
        const auto most = std::max_element(row, row + count);
        if (*most > 0)
            kept[size_t(most - row)] = 255;
    }
    cv::Mat out(binary.size(), CV_8U);
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.cols; ++x)
            out.at<std::uint8_t>(y, x) = kept[size_t(components.at<int>(y, x))];
    return out;
}

cv::Mat grownByDisc(const cv::Mat& binary, int radius) {
    const cv::Mat element = Morphology::disc(radius);
    std::vector<int> halfWidths(size_t(element.rows));
    for (int dy = 0; dy < element.rows; ++dy) {
        const std::uint8_t* row = element.ptr<std::uint8_t>(dy);
        halfWidths[size_t(dy)] = radius - int(std::find(row, row + element.cols, 1) - row);
    }
    // Only the discs round the outline reach past the mask: one round a pixel inside lies within it
    // or within those round the outline.
    cv::Mat inside;
    cv::erode(binary, inside, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    std::vector<cv::Point> points;
    cv::findNonZero(binary & ~inside, points);
    cv::Mat grown = binary.clone();
    for (const cv::Point& p : points)
        for (int dy = -radius; dy <= radius; ++dy) {
            const int y = p.y + dy, half = halfWidths[size_t(dy + radius)];
            if (y < 0 || y >= grown.rows || half < 0)
                continue;
            std::uint8_t* row = grown.ptr<std::uint8_t>(y);
            std::fill(row + std::max(0, p.x - half), row + std::min(grown.cols - 1, p.x + half) + 1, 255);
        }
    return grown;
}

const std::array<float, 256>& linearTable() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = float(SRGB::toLinear(i));
        return t;
    }();
    return table;
}

cv::Mat linearLight(const cv::Mat& srgb) {
    const std::array<float, 256>& table = linearTable();
    cv::Mat out(srgb.size(), CV_32FC3);
    for (int y = 0; y < srgb.rows; ++y) {
        const std::uint8_t* in = srgb.ptr<std::uint8_t>(y);
        float* o = out.ptr<float>(y);
        for (int x = 0; x < 3 * srgb.cols; ++x)
            o[x] = table[in[x]];
    }
    return out;
}

namespace {

// The sum of the colours of the `sure` pixels (8-bit mask) over a square window round each pixel of
// `wanted` (the whole picture when empty), as a plane of `wanted`'s size, and their count round each
// pixel of `counted` (the whole picture when empty), as a plane of its size. The window reads the
// pixels round either as far as the picture holds them, and mirrors it beyond, as it does for the
// whole picture.
void localSum(const cv::Mat& colours, const cv::Mat& sure, int window, cv::Mat& sum, cv::Mat& count,
              cv::Rect wanted = {}, cv::Rect counted = {}) {
    const cv::Rect whole(0, 0, colours.cols, colours.rows);
    if (wanted.empty())
        wanted = whole;
    if (counted.empty())
        counted = whole;
    cv::Mat weight, sureColours(colours.size(), colours.type(), cv::Scalar::all(0));
    sure.convertTo(weight, CV_32F, 1 / 255.0);
    colours.copyTo(sureColours, sure);
    cv::boxFilter(sureColours(wanted), sum, -1, {window, window}, {-1, -1}, false);
    cv::boxFilter(weight(counted), count, -1, {window, window}, {-1, -1}, false);
}

// Where an object is too thin to hold a pixel a whole band inside its edge, the unit colour step from
// the local ground towards the object's colour, and how far along it the object's most unlike pixel
// nearby goes; the peak is 0 where no such object pixel is near, and both are empty where no edge is
// that thin.
struct ThinParts {
    cv::Mat towards, peak;
};

// The half side of the window round a thin edge's pixel that its peak is taken over.
int peakReach(int band) {
    return std::max(2, band / 2);
}

// The 3×3 average of `colours` round one pixel, mirrored at the picture's border as cv::blur mirrors:
// the sums of whole 8-bit levels in linear light are exact in double precision, so it is the value
// cv::blur gives there, worked out only where it is read.
cv::Vec3f calmAt(const cv::Mat& colours, int y, int x) {
    const auto mirrored = [](int i, int size) {
        return size == 1 ? 0 : i < 0 ? -i : i >= size ? 2 * size - 2 - i : i;
    };
    cv::Vec3d sum(0, 0, 0);
    for (int dy = -1; dy <= 1; ++dy) {
        const cv::Vec3f* row = colours.ptr<cv::Vec3f>(mirrored(y + dy, colours.rows));
        for (int dx = -1; dx <= 1; ++dx) {
            const cv::Vec3f& c = row[mirrored(x + dx, colours.cols)];
            sum += cv::Vec3d(c[0], c[1], c[2]);
        }
    }
    return cv::Vec3f(float(sum[0] * (1. / 9)), float(sum[1] * (1. / 9)), float(sum[2] * (1. / 9)));
}

// The thin edge's pixels and the object's pixels near them, where a thin edge's parts are worked
// out, and the rectangle that holds them all.
struct ThinReach {
    cv::Mat near;
    cv::Rect read;
};

ThinReach thinReach(const cv::Mat& object, const cv::Mat& thinEdge, int band) {
    ThinReach reach;
    if (cv::countNonZero(thinEdge) == 0)
        return reach;
    // The peak is taken near the pixel only, so that a tapering point is judged against its own
    // thinness, not against the thick part it narrows from.
    cv::dilate(thinEdge, reach.near,
               cv::getStructuringElement(cv::MORPH_RECT, {2 * peakReach(band) + 1, 2 * peakReach(band) + 1}));
    reach.near &= object;
    reach.read = cv::boundingRect(thinEdge | reach.near);
    return reach;
}

// `groundSum` and `groundCount` cover `groundWanted`, which holds `reach.read`.
ThinParts thinParts(const cv::Mat& colours, const cv::Mat& object, const cv::Mat& thinEdge,
                    const ThinReach& reach, const cv::Mat& groundSum, const cv::Mat& groundCount,
                    const cv::Rect& groundWanted, int band) {
    ThinParts thin;
    if (reach.read.empty())
        return thin;
    const cv::Rect& read = reach.read;
    cv::Mat searchSum, searchCount;
    localSum(colours, object, 4 * band + 1, searchSum, searchCount, read, read);
    thin.towards = cv::Mat(object.size(), CV_32FC3, cv::Scalar::all(0));
    cv::Mat along(object.size(), CV_32F, cv::Scalar(0));
    for (int y = read.y; y < read.y + read.height; ++y)
        for (int x = read.x; x < read.x + read.width; ++x) {
            const bool edge = thinEdge.at<std::uint8_t>(y, x), inNear = reach.near.at<std::uint8_t>(y, x);
            const cv::Point at(x - read.x, y - read.y), onGround(x - groundWanted.x, y - groundWanted.y);
            const float n = searchCount.at<float>(at), m = groundCount.at<float>(onGround);
            if ((!edge && !inNear) || n < 1 || m < 1)
                continue;
            const cv::Vec3f ground = groundSum.at<cv::Vec3f>(onGround) / m;
            const cv::Vec3f step = searchSum.at<cv::Vec3f>(at) / n - ground;
            const float size = float(cv::norm(step));
            if (size < 1e-6f)
                continue;
            thin.towards.at<cv::Vec3f>(y, x) = step / size;
            // Grain and noise lifted a little by a small average, so that the peak is not one noisy
            // pixel's.
            if (inNear)
                along.at<float>(y, x) = std::max(0.f, (calmAt(colours, y, x) - ground).dot(step / size));
        }
    cv::dilate(along, thin.peak,
               cv::getStructuringElement(cv::MORPH_RECT, {2 * peakReach(band) + 1, 2 * peakReach(band) + 1}));
    return thin;
}

// No shadow leaves the ground less than a quarter of its light.
constexpr double deepestShadow = 0.25;

// An edge pixel split into the object's local colour and the ground's: how much of each it holds.
// None when the object is of the ground's own hue, so that only the light could tell them apart.
struct Split {
    double object = 0, ground = 0;
};

// The object's least distance from the line of the ground's dimmed and brightened colours, in linear
// light, for its hue to tell it from the ground's: below it, a sensor's noise would decide.
constexpr double leastHueStep = 0.02;

// The colour is asked for only once the hues are known to differ: working it out is most of the cost.
template <typename Colour>
std::optional<Split> split(const Colour& colourOf, const cv::Vec3f& object, const cv::Vec3f& ground,
                           double leastStep = leastHueStep) {
    const double oo = object.dot(object), og = object.dot(ground), gg = ground.dot(ground);
    const double det = oo * gg - og * og;
    if (gg <= 0 || det <= leastStep * leastStep * gg)
        return std::nullopt;
    const cv::Vec3f colour = colourOf();
    const double oc = object.dot(colour), gc = ground.dot(colour);
    return Split{(gg * oc - og * gc) / det, (oo * gc - og * oc) / det};
}

// The nearer of the two local colours takes a pixel to its side; the hue corrects it both ways. The
// ground in the object's cast shadow is darker and so nearer a darker object, and a light grain of a
// dark ground nearer a light object, but either holds more of the ground's hue than of the object's,
// dimmed no further than a shadow dims. The object's own highlight, where its relief faces the light,
// is lighter and so nearer a light ground, but it holds the object's hue brightened; where its relief
// turns from the light, its rim is dimmed nearer a ground of about its hue, but holds its hue with
// less of the ground's than a shadow would leave. The object's dark parts hold its hue and stay.
// `calm` gives the pixel's colour with its noise lifted a little, for the split, which weighs a small
// step of hue.
template <typename Calm>
bool onObject(const cv::Vec3f& colour, const Calm& calm, const cv::Vec3f& object, const cv::Vec3f& ground,
              double leastStep = leastHueStep) {
    const cv::Vec3f toObject = colour - object, toGround = colour - ground;
    const bool nearer = toObject.dot(toObject) < toGround.dot(toGround);
    const std::optional<Split> parts = split(calm, object, ground, leastStep);
    if (!parts)
        return nearer;
    const double o = parts->object, g = parts->ground;
    if (nearer)
        return !(o < 0.5 && g > o && g >= deepestShadow * (1 - o));
    return (o >= 1 && g < 0.5) || (o >= 0.5 && g < deepestShadow * o);
}

// On a grained ground an object of about the wood's hue and light parts from it, or from its own cast
// shadow on it, by a small step of hue, and in the dark a sensor's level spans less linear light: for a
// pixel near the object's own colour (`object`), within two of the least steps, the least step of hue
// it tells apart shrinks with its light as the levels' step does, below a middle grey's light. A pixel
// farther off stands apart from the object by its light already, and there a fine step of hue would
// let the noise of a dark pixel's hue overrule it.
double leastHueStepOnGrain(const cv::Vec3f& colour, const cv::Vec3f& object) {
    const cv::Vec3f off = colour - object;
    if (off.dot(off) > 4 * leastHueStep * leastHueStep)
        return leastHueStep;
    constexpr double middleGrey = 0.18;
    // sRGB's levels step in linear light as the light to the power 1.4 / 2.4.
    // Below one 8-bit level's linear light the sensor's level step no longer shrinks.
    constexpr double oneLevel = 1.0 / (255 * 12.92);
    const double light = std::max(oneLevel, double(colour[0] + colour[1] + colour[2]) / 3);
    return leastHueStep * std::min(1.0, std::pow(light / middleGrey, 1.4 / 2.4));
}

// Settles the edge pixels inside `part` of a tile: `region`, `object`, `inner` and `outer` cover the
// tile and reach far enough round `part` for every local colour its pixels are judged by.
void settleTile(const cv::Mat& region, const cv::Mat& object, const cv::Mat& inner, const cv::Mat& outer,
                int band, const cv::Rect& part, cv::Mat settled, cv::Mat thinlySettled, bool grained) {
    // Compared in linear light: the lens and the sensor add light, so a blurred edge lies where a
    // pixel holds half the object's light and half the ground's, not half of each one's level.
    const cv::Mat colours = linearLight(region);
    // The colour sums are worked out only where they are read: the object's inside `part`, the
    // ground's there too and round the thin edges whose peaks reach it, and the object's count as far
    // round `part` as a thin edge's peak reaches it from.
    const int thinReachOut = 2 * peakReach(band);
    const cv::Rect counted = grownWithin(part, thinReachOut, colours.size());
    cv::Mat objectSum, objectCount, groundSum, groundCount;
    localSum(colours, inner, 4 * band + 1, objectSum, objectCount, part, counted);
    cv::Mat thinEdge = cv::Mat::zeros(colours.size(), CV_8U);
    thinEdge(counted) = (objectCount < 1) & outer(counted) & ~inner(counted);
    const ThinReach reach = thinReach(object, thinEdge, band);
    const cv::Rect groundWanted = part | reach.read;
    localSum(colours, 255 - outer, 4 * band + 1, groundSum, groundCount, groundWanted, groundWanted);
    const ThinParts thin =
        thinParts(colours, object, thinEdge, reach, groundSum, groundCount, groundWanted, band);
    for (int y = part.y; y < part.y + part.height; ++y)
        for (int x = part.x; x < part.x + part.width; ++x) {
            if (inner.at<std::uint8_t>(y, x) || !outer.at<std::uint8_t>(y, x))
                continue;
            const cv::Point onGround(x - groundWanted.x, y - groundWanted.y);
            const float n = objectCount.at<float>(y - counted.y, x - counted.x),
                        m = groundCount.at<float>(onGround);
            if (m < 1)
                continue;
            const cv::Vec3f c = colours.at<cv::Vec3f>(y, x);
            const cv::Vec3f ground = groundSum.at<cv::Vec3f>(onGround) / m;
            if (n < 1) {
                const float peak = thin.peak.empty() ? 0 : thin.peak.at<float>(y, x);
                if (peak <= 0)
                    continue;
                settled.at<std::uint8_t>(y, x) =
                    (c - ground).dot(thin.towards.at<cv::Vec3f>(y, x)) >= peak / 2 ? 255 : 0;
                if (!thinlySettled.empty())
                    thinlySettled.at<std::uint8_t>(y, x) = 255;
                continue;
            }
            const auto calm = [&] { return calmAt(colours, y, x); };
            const cv::Vec3f object = objectSum.at<cv::Vec3f>(y - part.y, x - part.x) / n;
            settled.at<std::uint8_t>(y, x) =
                onObject(c, calm, object, ground, grained ? leastHueStepOnGrain(c, object) : leastHueStep)
                    ? 255
                    : 0;
        }
}

// How far either side of a settled edge its colours are read again, beyond a lens's blur, and how
// wide a ring is read there.
constexpr int besideEdge = 3, besideWidth = 2;

// Settles again the pixels inside `part` of a tile that lie next to the edge the first settling drew
// (`first`), on the colours of the object and of the ground just either side of that edge: the first
// settling read them a band off the search's edge, where the object's relief and its cast shadow can
// have changed them, so that a shadowed ground, darker at the edge than a band away, was nearer a dark
// object there. Beyond the search's outline (`searched`) a pixel is taken into the object only where
// the object holds its ring as close to it as a straight edge would: past a point or a thin spur the
// object's colour comes from farther back, where it is whole, and a cast shadow or a dark grain just
// beyond would lengthen the object. `searched`, `edge`, `thinlySettled` and `first` cover the tile and
// reach far enough round `part`. The pixels it settles otherwise than `first` are added to `changes`,
// in the tile's coordinates.
using Changes = std::vector<std::pair<cv::Point, std::uint8_t>>;
void settleTileAgain(const cv::Mat& region, const cv::Mat& searched, const cv::Mat& first,
                     const cv::Mat& edge, const cv::Mat& thinlySettled, int band, const cv::Rect& part,
                     bool grained, Changes& changes) {
    cv::Mat outside, inside;
    cv::distanceTransform(255 - first, outside, cv::DIST_L2, 3);
    cv::distanceTransform(first, inside, cv::DIST_L2, 3);
    const auto ring = [](const cv::Mat& distance) {
        return (distance > besideEdge) & (distance <= besideEdge + besideWidth);
    };
    // Judged again: the edge's pixels inside `part` next to the edge drawn, but for those settled as thin.
    const cv::Mat judged =
        edge(part) & ~thinlySettled(part) & (outside(part) <= besideEdge) & (inside(part) <= besideEdge);
    const cv::Rect read = cv::boundingRect(judged) + part.tl();
    if (read.empty())
        return;
    const cv::Mat colours = linearLight(region);
    // The colour sums are read round the pixels judged only, so they are worked out there only.
    const cv::Mat objectRing = ring(inside);
    cv::Mat objectSum, objectCount, groundSum, groundCount;
    localSum(colours, objectRing, 4 * band + 1, objectSum, objectCount, read, read);
    localSum(colours, ring(outside), 4 * band + 1, groundSum, groundCount, read, read);
    // Worked out once a pixel beyond the search's outline is found nearer the object.
    cv::Mat fromObjectRing;
    const auto heldByTheRing = [&](int y, int x) {
        if (fromObjectRing.empty())
            cv::distanceTransform(~objectRing, fromObjectRing, cv::DIST_L2, 3);
        // Next to a straight edge the ring lies `besideEdge` beyond the pixel's own distance from the
        // object; the slack passes a square corner and the distances' steps.
        return fromObjectRing.at<float>(y, x) <= outside.at<float>(y, x) + besideEdge + 1.5f;
    };
    for (int y = read.y; y < read.y + read.height; ++y)
        for (int x = read.x; x < read.x + read.width; ++x) {
            if (!judged.at<std::uint8_t>(y - part.y, x - part.x))
                continue;
            const cv::Point at(x - read.x, y - read.y);
            const float n = objectCount.at<float>(at), m = groundCount.at<float>(at);
            if (n < 1 || m < 1)
                continue;
            const auto calm = [&] { return calmAt(colours, y, x); };
            const cv::Vec3f c = colours.at<cv::Vec3f>(y, x), object = objectSum.at<cv::Vec3f>(at) / n;
            const std::uint8_t verdict = onObject(c, calm, object, groundSum.at<cv::Vec3f>(at) / m,
                                                  grained ? leastHueStepOnGrain(c, object) : leastHueStep)
                                             ? 255
                                             : 0;
            if (verdict && !first.at<std::uint8_t>(y, x) && !searched.at<std::uint8_t>(y, x) &&
                !heldByTheRing(y, x))
                continue;
            if (verdict != first.at<std::uint8_t>(y, x))
                changes.emplace_back(cv::Point(x, y), verdict);
        }
}

// The side of the square tiles the edge is settled in: the local colours are worked out for one tile
// at a time, so that a large picture's edge needs no float planes of the whole picture.
constexpr int tileSide = 128;

// Each tile of the picture that holds some of `edge`, with the part of it the edge covers and the
// tile grown by `reach` round that part.
template <typename Settle> void forEachEdgeTile(const cv::Mat& edge, int reach, const Settle& settle) {
    const cv::Rect whole(0, 0, edge.cols, edge.rows);
    for (int top = 0; top < edge.rows; top += tileSide)
        for (int left = 0; left < edge.cols; left += tileSide) {
            const cv::Rect tile = cv::Rect(left, top, tileSide, tileSide) & whole;
            cv::Rect part = cv::boundingRect(edge(tile));
            if (part.empty())
                continue;
            part += tile.tl();
            const cv::Rect around = (part + cv::Size(2 * reach, 2 * reach) - cv::Point(reach, reach)) & whole;
            settle(around, part - around.tl());
        }
}

// Beyond the search's outline the settling keeps a pixel only where the mask it settled is broad
// round it: where a disc fits inside that mask and holds the pixel. A dark grain line or the dark
// earth between stones that the object touches matches its colour pixel by pixel, but runs out from
// it thinner than the object; the rim the search fell short of lies along the object's broad body.
// The disc is half a band wide, and narrower round a piece of the search thin itself, so that a pin
// or its point keeps its rim.
void keptBeyondWhereBroad(cv::Mat& settled, const cv::Mat& searched, int band) {
    const cv::Mat beyond = settled & ~searched;
    const cv::Rect added = cv::boundingRect(beyond);
    if (added.empty())
        return;
    cv::Mat pieces, stats, centroids;
    const int count = cv::connectedComponentsWithStats(searched, pieces, stats, centroids, 8);
    const cv::Rect whole(0, 0, settled.cols, settled.rows);
    cv::Mat dropped = beyond.clone();
    for (int k = 1; k < count; ++k) {
        const cv::Rect box = pieceBox(stats, k);
        const cv::Mat piece = pieces(box) == k;
        // Bordered by the ground, so that the piece's depth is measured from its own outline.
        cv::Mat bordered, pieceInside;
        cv::copyMakeBorder(piece, bordered, 1, 1, 1, 1, cv::BORDER_CONSTANT, 0);
        cv::distanceTransform(bordered, pieceInside, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        double widest = 0;
        cv::minMaxLoc(pieceInside, nullptr, &widest);
        const int reach = std::max(1, std::min((band + 1) / 2, int(std::lround(widest / 10))));
        // The piece's band, and the discs' centres that hold a pixel in it within `reach` of it.
        const int margin = band + 2 * reach + 2, held = 2 * reach + 2;
        const cv::Rect read = (box + cv::Size(2 * margin, 2 * margin) - cv::Point(margin, margin)) &
                              (added + cv::Size(2 * held, 2 * held) - cv::Point(held, held)) & whole;
        // A piece lying apart from every added pixel has none of them in its band.
        const cv::Rect shared = box & read;
        if (shared.empty())
            continue;
        cv::Mat near = cv::Mat::zeros(read.size(), CV_8U);
        piece(shared - box.tl()).copyTo(near(shared - read.tl()));
        cv::dilate(near, near, cv::getStructuringElement(cv::MORPH_RECT, {2 * band + 1, 2 * band + 1}));
        cv::Mat inside, fromCentres;
        cv::distanceTransform(settled(read), inside, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        cv::distanceTransform(inside < float(reach), fromCentres, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        dropped(read).setTo(0, near & (fromCentres <= float(reach)));
    }
    settled.setTo(0, dropped);
}

} // namespace

// A colour model's edge is sharp, so a soft or blurred rim is pulled into the object: settle it on the
// local colours.
cv::Mat settleEdge(const cv::Mat& region, const cv::Mat& object, int band, cv::Mat* thinlySettled,
                   bool grained) {
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, {2 * band + 1, 2 * band + 1});
    cv::Mat inner, outer;
    cv::erode(object, inner, kernel);
    cv::dilate(object, outer, kernel);
    const cv::Mat edge = outer & ~inner;
    cv::Mat first = object.clone();
    cv::Mat thin = cv::Mat::zeros(object.size(), CV_8U);
    // How far round an edge pixel its judgement looks: the local sums' windows, and the thin edges
    // round it whose peaks reach it. The sums are of whole 8-bit levels in linear light, exact in the
    // double precision the box filter adds in, so a tile's sums are those of the whole picture.
    forEachEdgeTile(edge, 2 * band + 2 * peakReach(band) + 2,
                    [&](const cv::Rect& around, const cv::Rect& part) {
                        settleTile(region(around), object(around), inner(around), outer(around), band, part,
                                   first(around), thin(around), grained);
                    });
    // Settled again next to the edge just drawn, on the colours either side of it: the window's sums,
    // and the distances to that edge out to the far side of the rings read. The tiles read the first
    // settling round their own part, so what they settle otherwise is written once all are done.
    Changes changes;
    forEachEdgeTile(edge, 2 * band + besideEdge + besideWidth + 2,
                    [&](const cv::Rect& around, const cv::Rect& part) {
                        const size_t done = changes.size();
                        settleTileAgain(region(around), object(around), first(around), edge(around),
                                        thin(around), band, part, grained, changes);
                        for (size_t k = done; k < changes.size(); ++k)
                            changes[k].first += around.tl();
                    });
    for (const auto& [at, verdict] : changes)
        first.at<std::uint8_t>(at) = verdict;
    keptBeyondWhereBroad(first, object, band);
    if (thinlySettled)
        *thinlySettled = thin;
    return first;
}

namespace {

// The mean colour of `colours` (linear light) over the pixels of `where`.
cv::Vec3f meanColour(const cv::Mat& colours, const cv::Mat& where) {
    const cv::Scalar m = cv::mean(colours, where);
    return {float(m[0]), float(m[1]), float(m[2])};
}

// What a pixel that holds less of the object's colour than this, split into it and the ground's, is.
constexpr double mostlyGround = 0.25;

// Round one stretch of the settled mask's outline on the core's (`stretch`; `settled` and `colours`,
// linear light, cover the same part): where the settled pixels a band inside it hold the ground's
// colour beyond them dimmed, as by a shadow, and not the object's deeper inside, the pixels within
// two bands of it that hold mostly the dimmed ground's colour go from `out`. Each stretch is judged on
// the mask as settled, so the stretches' order does not matter.
void dimmedGroundDropped(const cv::Mat& colours, const cv::Mat& settled, cv::Mat out, const cv::Mat& stretch,
                         int band) {
    const auto within = [&](int r) {
        cv::Mat grown;
        cv::dilate(stretch, grown, Morphology::disc(r));
        return grown;
    };
    cv::Mat beyond;
    cv::dilate(settled, beyond, cv::getStructuringElement(cv::MORPH_RECT, {2 * band + 1, 2 * band + 1}));
    const cv::Mat twoBands = within(2 * band);
    const cv::Mat strip = within(band / 2) & settled, deep = within(4 * band) & ~within(3 * band) & settled,
                  ground = twoBands & ~beyond;
    if (cv::countNonZero(strip) == 0 || cv::countNonZero(deep) == 0 || cv::countNonZero(ground) == 0)
        return;
    const cv::Vec3f object = meanColour(colours, deep), groundColour = meanColour(colours, ground),
                    inStrip = meanColour(colours, strip);
    const std::optional<Split> parts = split([&] { return inStrip; }, object, groundColour);
    if (!parts || parts->object >= mostlyGround || parts->ground < deepestShadow || parts->ground > 1)
        return;
    const cv::Mat judged = twoBands & settled;
    for (int y = 0; y < settled.rows; ++y)
        for (int x = 0; x < settled.cols; ++x)
            if (judged.at<std::uint8_t>(y, x)) {
                const std::optional<Split> pixel =
                    split([&] { return calmAt(colours, y, x); }, object, groundColour);
                if (pixel && pixel->object < mostlyGround && pixel->ground >= deepestShadow)
                    out.at<std::uint8_t>(y, x) = 0;
            }
}

} // namespace

namespace {

// The mean colour of the open ground along the grain from `from` (`colours` and `open` cover the same
// part), leaving the settled mask the nearer way: `band` pixels from where the line first reaches
// open ground within `reach`; none where neither way reaches it without crossing the object's body.
std::optional<cv::Vec3f> groundAlongGrain(const cv::Mat& colours, const cv::Mat& open, const cv::Mat& body,
                                          cv::Point from, cv::Point2d along, int reach, int band) {
    const cv::Rect inside(0, 0, colours.cols, colours.rows);
    const auto at = [&](double way, int t) {
        return cv::Point(int(std::lround(from.x + way * t * along.x)),
                         int(std::lround(from.y + way * t * along.y)));
    };
    int nearest = 0;
    double nearestWay = 0;
    for (const double way : {-1.0, 1.0})
        for (int t = 1; t <= reach; ++t) {
            const cv::Point q = at(way, t);
            if (!inside.contains(q) || body.at<std::uint8_t>(q))
                break;
            if (open.at<std::uint8_t>(q)) {
                if (nearest == 0 || t < nearest)
                    nearest = t, nearestWay = way;
                break;
            }
        }
    if (nearest == 0)
        return std::nullopt;
    cv::Vec3f sum(0, 0, 0);
    int count = 0;
    for (int t = nearest; t < nearest + band; ++t) {
        const cv::Point q = at(nearestWay, t);
        if (!inside.contains(q))
            break;
        if (open.at<std::uint8_t>(q))
            sum += colours.at<cv::Vec3f>(q), ++count;
    }
    if (2 * count < band)
        return std::nullopt;
    return sum / float(count);
}

// How far `colour` lies from the ground's colour dimmed as far as a shadow dims it, or not at all.
double fromDimmed(const cv::Vec3f& colour, const cv::Vec3f& ground) {
    const double gg = ground.dot(ground);
    const double k = gg > 0 ? std::clamp(double(colour.dot(ground)) / gg, deepestShadow, 1.0) : 1.0;
    return cv::norm(colour - cv::Vec3f(float(k * ground[0]), float(k * ground[1]), float(k * ground[2])));
}

// Whether `colour` holds the line's colour dimmed, as by the object's shadow falling on it next to the
// outline, more than the object's: nearer that dimmed colour than the object's, and off it by less
// than half as far as the object is, as a pixel holding less than half the object's colour is. An
// object of nearly the ground's own hue, off it by less than a twentieth of its light, tells nothing so.
bool nearerTheLineDimmed(const cv::Vec3f& colour, const cv::Vec3f& object, const cv::Vec3f& ground) {
    const double objectOff = fromDimmed(object, ground), off = fromDimmed(colour, ground);
    return objectOff >= 0.05 * cv::norm(object) && off < 0.5 * objectOff && off < cv::norm(colour - object);
}

// What the settled mask's pixels near its outline are judged by against the ground along the grain,
// over `read`: the colours in linear light, the object's body a band inside the outline, the open
// ground clear of the outline's blur, and the sums of the body's colours round each pixel.
struct GrainReading {
    cv::Mat colours, body, open, objectSum, objectCount;
};

// Where no pixel of the body lies round a pixel, as along a nail's shaft or head narrower than two
// bands and a pixel, the object's colour is read on what lies a third of a band inside its outline,
// and that is the body the ground along the grain stops at; only where that inner part spans, round
// the pixel, twice a band along at its width: a point tapering to its tip holds less, and stays as the
// settling judged it by its own light.
void thinBodyRead(GrainReading& reading, const cv::Mat& settled, int band) {
    const cv::Mat bare = reading.objectCount < 1;
    if (cv::countNonZero(bare & settled) == 0)
        return;
    const int inside = std::max(1, band / 3);
    cv::Mat thin, thinSum, thinCount;
    cv::erode(settled, thin, cv::getStructuringElement(cv::MORPH_RECT, {2 * inside + 1, 2 * inside + 1}));
    localSum(reading.colours, thin, 4 * band + 1, thinSum, thinCount);
    const cv::Mat held = bare & (thinCount >= 2 * band * (2 * inside + 1));
    thinSum.copyTo(reading.objectSum, held);
    thinCount.copyTo(reading.objectCount, held);
    reading.body |= thin & held;
}

GrainReading grainReading(const cv::Mat& picture, const cv::Mat& settled, const cv::Rect& read, int band) {
    GrainReading reading;
    reading.colours = linearLight(picture(read));
    cv::erode(settled(read), reading.body,
              cv::getStructuringElement(cv::MORPH_RECT, {2 * band + 1, 2 * band + 1}));
    cv::dilate(settled(read), reading.open, cv::getStructuringElement(cv::MORPH_RECT, {5, 5}));
    reading.open = ~reading.open;
    localSum(reading.colours, reading.body, 4 * band + 1, reading.objectSum, reading.objectCount);
    thinBodyRead(reading, settled(read), band);
    return reading;
}

} // namespace

cv::Mat grainLineEndsGiven(const cv::Mat& picture, const cv::Mat& searched, const cv::Mat& settled,
                           double grain, int band) {
    const cv::Rect added = cv::boundingRect(settled & ~searched);
    if (added.empty())
        return settled;
    const int window = 4 * band + 1;
    const cv::Rect read = grownWithin(added, window / 2 + 1, settled.size());
    const cv::Mat mask = settled(read);
    const auto [colours, body, open, objectSum, objectCount] = grainReading(picture, settled, read, band);
    const cv::Point2d along(std::cos(grain), std::sin(grain));
    cv::Mat out = settled.clone();
    for (int y = added.y; y < added.y + added.height; ++y)
        for (int x = added.x; x < added.x + added.width; ++x) {
            if (!settled.at<std::uint8_t>(y, x) || searched.at<std::uint8_t>(y, x))
                continue;
            const cv::Point p(x - read.x, y - read.y);
            const float n = objectCount.at<float>(p);
            if (n < 1)
                continue;
            const std::optional<cv::Vec3f> ground =
                groundAlongGrain(colours, open, body, p, along, 3 * band, band);
            if (!ground)
                continue;
            const auto calm = [&] { return calmAt(colours, p.y, p.x); };
            const cv::Vec3f object = objectSum.at<cv::Vec3f>(p) / n;
            if (!onObject(colours.at<cv::Vec3f>(p), calm, object, *ground) ||
                nearerTheLineDimmed(calm(), object, *ground))
                out.at<std::uint8_t>(y, x) = 0;
        }
    const cv::Mat given = mask & ~out(read);
    if (cv::countNonZero(given) == 0)
        return settled;
    // The rims the line's pixels given back leave round them, a pixel or two thin, go with them.
    cv::Mat opened, nearGiven;
    cv::morphologyEx(out(read), opened, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    cv::dilate(given, nearGiven, cv::getStructuringElement(cv::MORPH_RECT, {5, 5}));
    out(read).setTo(0, nearGiven & ~opened & ~searched(read));
    // What the line's pixels given back part from the object, beyond the search, goes with them; a
    // piece lying apart before is left as the settling kept it. A parted piece lies next to what was
    // given back or to the rims that went with it.
    cv::Mat pieces, stats, touching;
    cv::dilate(nearGiven, touching, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    const int count = labelledPieces(out(read), pieces, stats);
    std::vector<std::uint8_t> held(size_t(count), 0), parted(size_t(count), 0);
    for (int y = 0; y < read.height; ++y) {
        const int* label = pieces.ptr<int>(y);
        const std::uint8_t* search = searched.ptr<std::uint8_t>(y + read.y) + read.x;
        const std::uint8_t* near = touching.ptr<std::uint8_t>(y);
        for (int x = 0; x < read.width; ++x) {
            if (label[x] && search[x])
                held[size_t(label[x])] = 1;
            if (label[x] && near[x])
                parted[size_t(label[x])] = 1;
        }
    }
    for (int y = 0; y < read.height; ++y) {
        const int* label = pieces.ptr<int>(y);
        std::uint8_t* o = out.ptr<std::uint8_t>(y + read.y) + read.x;
        for (int x = 0; x < read.width; ++x)
            if (label[x] && parted[size_t(label[x])] && !held[size_t(label[x])])
                o[x] = 0;
    }
    return out;
}

cv::Mat darkerGrainLinesGiven(const cv::Mat& picture, const cv::Mat& searched, const cv::Mat& settled,
                              double grain, int band) {
    const int window = 4 * band + 1;
    cv::Mat searchedInside;
    cv::erode(searched, searchedInside, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    const cv::Mat judged = settled & ~searchedInside;
    const cv::Rect near = cv::boundingRect(judged);
    if (near.empty())
        return settled;
    const cv::Rect read = grownWithin(near, window / 2 + 1, settled.size());
    const auto [colours, body, open, objectSum, objectCount] = grainReading(picture, settled, read, band);
    cv::Mat groundSum, groundCount;
    localSum(colours, open, window, groundSum, groundCount);
    const cv::Point2d along(std::cos(grain), std::sin(grain));
    cv::Mat out = settled.clone();
    for (int y = near.y; y < near.y + near.height; ++y)
        for (int x = near.x; x < near.x + near.width; ++x) {
            if (!judged.at<std::uint8_t>(y, x))
                continue;
            const cv::Point p(x - read.x, y - read.y);
            const float n = objectCount.at<float>(p), m = groundCount.at<float>(p);
            if (n < 1 || m < 1)
                continue;
            const std::optional<cv::Vec3f> line =
                groundAlongGrain(colours, open, body, p, along, 3 * band, band);
            if (!line)
                continue;
            // Only a line darker than the ground's mean round it, beside an object darker still, can
            // match the object better than that mean does.
            const cv::Vec3f square = groundSum.at<cv::Vec3f>(p) / m, object = objectSum.at<cv::Vec3f>(p) / n;
            if (line->dot(square) >= square.dot(square) || object.dot(square) >= line->dot(square))
                continue;
            const auto calm = [&] { return calmAt(colours, p.y, p.x); };
            if (!onObject(colours.at<cv::Vec3f>(p), calm, object, *line) ||
                nearerTheLineDimmed(calm(), object, *line))
                out.at<std::uint8_t>(y, x) = 0;
        }
    return out;
}

namespace {

// The settled mask's outline pixels, and the core grown by a pixel: the outline's pixels it holds lie
// on the core's outline.
struct OutlineBesideCore {
    cv::Mat outline, nearCore;
};

OutlineBesideCore outlineBesideCore(const cv::Mat& settled, const cv::Mat& core) {
    const cv::Mat square = cv::getStructuringElement(cv::MORPH_RECT, {3, 3});
    cv::Mat eroded, nearCore;
    cv::erode(settled, eroded, square);
    cv::dilate(core, nearCore, square);
    return {settled & ~eroded, nearCore};
}

// `settled` with what dropping took out of it in `out`, and the crumbs that leaves; should nothing be
// left, the mask stays as settled.
cv::Mat droppedWithCrumbs(const cv::Mat& settled, const cv::Mat& out, const cv::Mat& core) {
    if (cv::countNonZero(out != settled) == 0)
        return settled;
    const cv::Mat kept = piecesKept(out, core, 0.1);
    return kept.empty() ? settled : kept;
}

} // namespace

cv::Mat settledPastCore(const cv::Mat& picture, const cv::Mat& core, const cv::Mat& settled, int band) {
    const OutlineBesideCore beside = outlineBesideCore(settled, core);
    // The outline's pixels on the core's outline, in stretches of a band or more.
    cv::Mat pieces, stats;
    const int count = labelledPieces(beside.outline & beside.nearCore, pieces, stats);
    cv::Mat out = settled.clone();
    for (int k = 1; k < count; ++k)
        if (stats.at<int>(k, cv::CC_STAT_AREA) >= band) {
            const cv::Rect read = grownWithin(pieceBox(stats, k), 5 * band, settled.size());
            dimmedGroundDropped(linearLight(picture(read)), settled(read), out(read), pieces(read) == k,
                                band);
        }
    return droppedWithCrumbs(settled, out, core);
}

namespace {

// Whether a cell's stretch of outline (`stretch`, over the part `read` of `picture`, 8-bit RGB) may
// hold the ground's colour dimmed: a quick look on the stretch's own pixels, the core's round it for
// the object and the pixels past the search (`searched`) for the ground, before it is judged in full.
bool mayHoldDimmedGround(const cv::Mat& picture, const cv::Mat& searched, const cv::Mat& core,
                         const cv::Mat& stretch, const cv::Rect& read) {
    const cv::Mat ground = ~searched(read);
    if (cv::countNonZero(core(read)) == 0 || cv::countNonZero(ground) == 0)
        return false;
    const cv::Mat colours = linearLight(picture(read));
    const std::optional<Split> parts = split([&] { return meanColour(colours, stretch); },
                                             meanColour(colours, core(read)), meanColour(colours, ground));
    return parts && parts->object < mostlyGround && parts->ground >= deepestShadow;
}

// The linear luminance of one 8-bit sRGB pixel.
double linearLuminanceOf(const std::uint8_t* rgb) {
    const std::array<float, 256>& linear = linearTable();
    return 0.2126 * linear[rgb[0]] + 0.7152 * linear[rgb[1]] + 0.0722 * linear[rgb[2]];
}

// The linear luminance of an 8-bit sRGB picture.
cv::Mat linearLuminance(const cv::Mat& srgb) {
    cv::Mat out(srgb.size(), CV_32F);
    for (int y = 0; y < srgb.rows; ++y) {
        const std::uint8_t* in = srgb.ptr<std::uint8_t>(y);
        float* o = out.ptr<float>(y);
        for (int x = 0; x < srgb.cols; ++x, in += 3)
            o[x] = float(linearLuminanceOf(in));
    }
    return out;
}

// A mask read on every `stride`-th row and column.
cv::Mat sparseMask(const cv::Mat& mask, int stride) {
    cv::Mat sparse((mask.rows + stride - 1) / stride, (mask.cols + stride - 1) / stride, CV_8U);
    for (int y = 0; y < sparse.rows; ++y)
        for (int x = 0; x < sparse.cols; ++x)
            sparse.at<std::uint8_t>(y, x) = mask.at<std::uint8_t>(y * stride, x * stride);
    return sparse;
}

// The median linear luminance of an 8-bit sRGB picture where `where`, read on every `stride`-th row
// and column of it, is set; none when it is set nowhere.
std::optional<double> sparseMedianLuminance(const cv::Mat& srgb, const cv::Mat& where, int stride) {
    std::vector<float> read;
    for (int y = 0; y < where.rows; ++y)
        for (int x = 0; x < where.cols; ++x)
            if (where.at<std::uint8_t>(y, x))
                read.push_back(float(linearLuminanceOf(srgb.ptr<std::uint8_t>(y * stride) + 3 * x * stride)));
    if (read.empty())
        return std::nullopt;
    return Quantiles::medianOf(read);
}

} // namespace

cv::Mat darkerThanDarkGroundDropped(const cv::Mat& picture, const cv::Mat& core, const cv::Mat& settled,
                                    int band) {
    // A quick look first, on every fourth pixel: only a dark ground a band to three beyond the mask,
    // beneath a much lighter object.
    constexpr int stride = 4;
    const int step = std::max(1, band / stride);
    const cv::Mat sparse = sparseMask(settled, stride),
                  square = cv::getStructuringElement(cv::MORPH_RECT, {3, 3});
    cv::Mat near, far;
    cv::dilate(sparse, near, square, {-1, -1}, step);
    cv::dilate(near, far, square, {-1, -1}, 2 * step);
    const std::optional<double> ground = sparseMedianLuminance(picture, far & ~near, stride);
    if (!ground || *ground >= darkGround)
        return settled;
    const std::optional<double> object = sparseMedianLuminance(picture, sparseMask(core, stride), stride);
    if (!object || *object < 2 * *ground)
        return settled;
    const cv::Mat luminance = linearLuminance(picture);
    // Averaged over a few pixels, so that the ground's noise, which is most of its light, cancels.
    const int reach = std::max(1, band / 4), window = 2 * reach + 1;
    cv::Mat calm;
    cv::blur(luminance, calm, {window, window});
    const double dimmed = shadowBelowDarkGround * *ground;
    cv::Mat darker = settled & (calm < dimmed);
    if (cv::countNonZero(darker) == 0)
        return settled;
    // Out to the pixels beside it the averaging lifted where their own light is as dim.
    cv::Mat grown;
    cv::dilate(darker, grown, Morphology::disc(reach));
    darker |= grown & settled & (luminance < dimmed);
    return droppedWithCrumbs(settled, settled & ~darker, core);
}

cv::Mat shadowStripsDropped(const cv::Mat& picture, const cv::Mat& searched, const cv::Mat& core,
                            const cv::Mat& settled, int band) {
    const OutlineBesideCore beside = outlineBesideCore(settled, core);
    // The outline's pixels within the search and off the core's outline, which is settledPastCore's,
    // however far past the core they lie.
    const cv::Mat outline = beside.outline & searched & ~beside.nearCore;
    const cv::Rect bounds = cv::boundingRect(outline);
    if (bounds.empty())
        return settled;
    cv::Mat out = settled.clone();
    // Cut into cells, so that a shadow along one side is not averaged with the rest of the outline,
    // which lies near the core's all round.
    const int cell = 4 * band, reach = 3 * band / 2;
    for (int y = bounds.y; y < bounds.br().y; y += cell)
        for (int x = bounds.x; x < bounds.br().x; x += cell) {
            const cv::Rect part = cv::Rect(x, y, cell, cell) & bounds;
            if (cv::countNonZero(outline(part)) < band)
                continue;
            const cv::Rect near = grownWithin(part, 2 * band, settled.size());
            cv::Mat nearStretch = cv::Mat::zeros(near.size(), CV_8U);
            outline(part).copyTo(nearStretch(part - near.tl()));
            if (!mayHoldDimmedGround(picture, searched, core, nearStretch, near))
                continue;
            const cv::Rect read = grownWithin(part, 5 * reach, settled.size());
            cv::Mat stretch = cv::Mat::zeros(read.size(), CV_8U);
            outline(part).copyTo(stretch(part - read.tl()));
            // Judged as at half a band again: its strip, deep read and ground ring move out with the
            // reach of what it drops.
            dimmedGroundDropped(linearLight(picture(read)), settled(read), out(read), stretch, reach);
        }
    return droppedWithCrumbs(settled, out, core);
}

namespace {

// Linear luminance at a point between pixel centres; NaN outside the picture.
double luminanceAt(const cv::Mat& picture, double x, double y) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    if (x0 < 0 || y0 < 0 || x0 + 1 >= picture.cols || y0 + 1 >= picture.rows)
        return NAN;
    const auto at = [&](int px, int py) { return linearLuminanceOf(picture.ptr<std::uint8_t>(py) + 3 * px); };
    const double fx = x - x0, fy = y - y0;
    return (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) +
           fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
}

} // namespace

namespace {

// The light along one edge pixel's outward normal, from `first` to `first + length - 1` pixels out;
// false where the picture does not hold it all.
bool normalProfile(const cv::Mat& picture, cv::Point2d at, cv::Point2d normal, int first, int length,
                   double* profile) {
    for (int k = 0; k < length; ++k) {
        const double t = first + k;
        profile[k] = luminanceAt(picture, at.x + t * normal.x, at.y + t * normal.y);
        if (std::isnan(profile[k]))
            return false;
    }
    return true;
}

// The outline smoothed, so that neighbours along it read the light at the same offsets from a
// straight or gently curved outline beyond, however raggedly the settling drew it, and its outward
// normals: those whose points `probe` pixels out lie mostly outside `settled`.
void smoothedOutline(const std::vector<cv::Point>& outline, const cv::Mat& settled, int band, int probe,
                     std::vector<cv::Point2d>& smooth, std::vector<cv::Point2d>& normals) {
    const int n = int(outline.size()), turn = band;
    smooth.assign(size_t(n), {0, 0});
    normals.assign(size_t(n), {0, 0});
    for (int i = 0; i < n; ++i) {
        cv::Point2d sum(0, 0);
        for (int j = i - band; j <= i + band; ++j)
            sum += cv::Point2d(outline[size_t((j % n + n) % n)]);
        smooth[size_t(i)] = sum / double(2 * band + 1);
    }
    int inward = 0;
    for (int i = 0; i < n; ++i) {
        const cv::Point2d d = smooth[size_t((i + turn) % n)] - smooth[size_t((i - turn + n) % n)];
        const double size = std::hypot(d.x, d.y);
        normals[size_t(i)] = size > 0 ? cv::Point2d(d.y / size, -d.x / size) : cv::Point2d(0, 0);
        const cv::Point out(int(std::lround(smooth[size_t(i)].x + probe * normals[size_t(i)].x)),
                            int(std::lround(smooth[size_t(i)].y + probe * normals[size_t(i)].y)));
        inward += out.x >= 0 && out.y >= 0 && out.x < settled.cols && out.y < settled.rows &&
                  settled.at<std::uint8_t>(out) != 0;
    }
    if (2 * inward > n)
        for (cv::Point2d& normal : normals)
            normal = -normal;
}

// The smoothed outline carried out along its normals by `moved` pixels, each by the median of its
// `along` neighbours either side so that only where they agree, as a polygon; empty when nothing moves.
// A pixel that moves moves by more than half a pixel, to half a pixel short of its `moved`.
std::vector<cv::Point> carriedOut(const std::vector<double>& moved, const std::vector<cv::Point2d>& smooth,
                                  const std::vector<cv::Point2d>& normals, int along) {
    const int n = int(moved.size());
    std::vector<cv::Point> carried(static_cast<size_t>(n));
    bool any = false;
    std::vector<double> window;
    for (int i = 0; i < n; ++i) {
        window.clear();
        for (int j = i - along; j <= i + along; ++j)
            window.push_back(moved[size_t((j % n + n) % n)]);
        const double t = Quantiles::medianOf(window);
        any |= t > 0;
        const double out = t > 0 ? t - 0.5 : 0;
        carried[size_t(i)] = cv::Point(int(std::lround(smooth[size_t(i)].x + out * normals[size_t(i)].x)),
                                       int(std::lround(smooth[size_t(i)].y + out * normals[size_t(i)].y)));
    }
    return any ? carried : std::vector<cv::Point>{};
}

// `settled` with each of its outlines filled out to the polygon `carry` carries it to.
template <typename Carry>
cv::Mat eachOutlineCarried(const cv::Mat& picture, const cv::Mat& settled, int band, const Carry& carry) {
    std::vector<std::vector<cv::Point>> outlines;
    cv::findContours(settled.clone(), outlines, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    cv::Mat reached = settled.clone();
    for (const std::vector<cv::Point>& outline : outlines)
        if (const std::vector<cv::Point> carried = carry(picture, settled, outline, band); !carried.empty())
            cv::fillPoly(reached, std::vector<std::vector<cv::Point>>{carried}, cv::Scalar(255));
    return reached;
}

// Where `faintOutline` reads the light along an outline's normals, from the outline's `band`: out to
// `reach`, the ground read from `groundFrom` on, over steps `half` pixels wide either side, averaged
// over `along` neighbours either side, sampled from inside the settled edge (`first`, negative) out
// past the reach, `length` samples in all.
struct FaintSampling {
    explicit FaintSampling(int band)
        : reach(4 * band), half(std::max(2, band / 4)), along(3 * band), groundFrom(3 * reach / 4),
          first(-(half + 2)), length(reach + half + 1 - first) {}

    int reach, half, along, groundFrom, first, length;
};

// The light along each of an outline's normals (`FaintSampling::length` samples each, one after
// another), and which of them the picture holds whole.
struct NormalProfiles {
    std::vector<double> light;
    std::vector<std::uint8_t> held;
};

NormalProfiles normalProfiles(const cv::Mat& picture, const std::vector<cv::Point2d>& smooth,
                              const std::vector<cv::Point2d>& normals, const FaintSampling& at) {
    const size_t n = smooth.size();
    NormalProfiles profiles{std::vector<double>(n * size_t(at.length), 0), std::vector<std::uint8_t>(n, 0)};
    for (size_t i = 0; i < n; ++i)
        profiles.held[i] = normalProfile(picture, smooth[i], normals[i], at.first, at.length,
                                         &profiles.light[i * size_t(at.length)]);
    return profiles;
}

// Only a dark ground hides a dimmed side in its noise; a lighter one shows it to the search: the median
// of the normals' light past the ground's start.
bool groundDark(const NormalProfiles& profiles, const FaintSampling& at) {
    std::vector<double> lights;
    for (size_t i = 0; i < profiles.held.size(); ++i)
        if (profiles.held[i]) {
            double light = 0;
            for (int t = at.groundFrom; t <= at.reach; ++t)
                light += profiles.light[i * size_t(at.length) + size_t(t - at.first)];
            lights.push_back(light / (at.reach - at.groundFrom + 1));
        }
    return !lights.empty() && Quantiles::medianOf(lights) <= darkGround;
}

// The profiles averaged along the outline, so that the ground's noise and grain cancel where the step
// does not: each normal's with those of its `along` neighbours either side that the picture holds.
class AveragedProfiles {
public:
    AveragedProfiles(const NormalProfiles& profiles, const FaintSampling& at)
        : sums_(profiles.light.size(), 0), counts_(profiles.held.size(), 0), at_(at) {
        // A running sum round the closed outline.
        const int n = int(profiles.held.size()), length = at.length;
        std::vector<double> running(size_t(length), 0);
        int count = 0;
        const auto add = [&](int j, double sign) {
            const int k = (j % n + n) % n;
            if (!profiles.held[size_t(k)])
                return;
            count += int(sign);
            for (int t = 0; t < length; ++t)
                running[size_t(t)] += sign * profiles.light[size_t(k) * size_t(length) + size_t(t)];
        };
        for (int j = -at.along; j <= at.along; ++j)
            add(j, 1);
        for (int i = 0; i < n; ++i) {
            if (i > 0) {
                add(i - at.along - 1, -1);
                add(i + at.along, 1);
            }
            counts_[size_t(i)] = count;
            std::copy(running.begin(), running.end(), sums_.begin() + std::ptrdiff_t(i) * length);
        }
    }

    int size() const { return int(counts_.size()); }
    // Normal `i` was averaged over as many neighbours as its reach along the outline.
    bool averaged(int i) const { return counts_[size_t(i)] >= at_.along; }
    // The light `t` pixels out along normal `i`.
    double lightAt(int i, int t) const {
        return sums_[size_t(i) * size_t(at_.length) + size_t(t - at_.first)] /
               std::max(1, counts_[size_t(i)]);
    }
    // The light round `t` along normal `i`, over a few pixels.
    double near(int i, int t) const {
        double mean = 0;
        for (int k = -at_.half / 2; k <= at_.half - at_.half / 2; ++k)
            mean += lightAt(i, t + k);
        return mean / (at_.half + 1);
    }
    // How much the light falls across `t` pixels out: the mean of `half` pixels inside it less that of
    // as many outside.
    double step(int i, int t) const {
        const double* p = &sums_[size_t(i) * size_t(at_.length)];
        double inside = 0, outside = 0;
        for (int k = 1; k <= at_.half; ++k)
            inside += p[t - k - at_.first], outside += p[t + k - at_.first];
        return (inside - outside) / (at_.half * std::max(1, counts_[size_t(i)]));
    }

private:
    std::vector<double> sums_;
    std::vector<int> counts_;
    FaintSampling at_;
};

// The spread of the ground's light beyond the outline of an object lighter than the ground, from the
// steps over the ground's stretch of every averaged normal; none for a darker object, whose shadow
// would pass for its dimmed side (no shadow lightens the ground beyond it), nor where too few read.
std::optional<double> groundSpreadBeyondLighterObject(const AveragedProfiles& profiles,
                                                      const FaintSampling& at) {
    std::vector<double> atEdge, beyond;
    for (int i = 0; i < profiles.size(); ++i) {
        if (!profiles.averaged(i))
            continue;
        atEdge.push_back(profiles.step(i, 0));
        for (int t = at.groundFrom; t + 2 * at.half + 1 <= at.reach; ++t)
            beyond.push_back(profiles.lightAt(i, t) - profiles.lightAt(i, t + 2 * at.half + 1));
    }
    if (atEdge.empty() || beyond.size() < 16 || Quantiles::medianOf(atEdge) <= 0)
        return std::nullopt;
    for (double& b : beyond)
        b = std::abs(b);
    const double spread = 1.4826 * Quantiles::medianOf(beyond) / std::sqrt(2.0);
    if (spread <= 0)
        return std::nullopt;
    return spread;
}

// Per averaged normal, the ground's light past the reach and how far out from the settled edge a
// fringe lighter than it by three times `spread` or more runs (zero on the others).
struct Fringes {
    std::vector<double> ground;
    std::vector<int> reach;
};

Fringes fringesOf(const AveragedProfiles& profiles, const FaintSampling& at, double spread) {
    const int n = profiles.size();
    Fringes fringes{std::vector<double>(size_t(n), 0), std::vector<int>(size_t(n), 0)};
    for (int i = 0; i < n; ++i) {
        if (!profiles.averaged(i))
            continue;
        double& ground = fringes.ground[size_t(i)];
        for (int t = at.groundFrom; t <= at.reach; ++t)
            ground += profiles.lightAt(i, t);
        ground /= at.reach - at.groundFrom + 1;
        int last = 0;
        for (int t = 1; t < at.groundFrom - at.half && profiles.near(i, t) - ground >= 3 * spread; ++t)
            last = t;
        fringes.reach[size_t(i)] = last;
    }
    return fringes;
}

// A lit edge's blur lightens the ground beside it over a reach that grows with the object's light
// against the ground's noise; the outline's sharpest stretches show that reach, and a dimmed side
// reaches three times as far.
double litReachOf(const AveragedProfiles& profiles, const Fringes& fringes) {
    std::vector<int> reached;
    for (int i = 0; i < profiles.size(); ++i)
        if (profiles.averaged(i))
            reached.push_back(fringes.reach[size_t(i)]);
    return reached.empty() ? 0 : Quantiles::quantileOf(reached, 0.1);
}

// How far out along each normal the dimmed side's outline lies, past the lit reach and the `band`'s
// least move; zero where the normal shows a lit edge or no dimmed side.
std::vector<double> dimmedSideMoves(const AveragedProfiles& profiles, const Fringes& fringes,
                                    const FaintSampling& at, double litReach, int band) {
    const int least = std::max(at.half + 2, band / 2);
    std::vector<double> moved(size_t(profiles.size()), 0);
    for (int i = 0; i < profiles.size(); ++i) {
        const int last = fringes.reach[size_t(i)];
        const double ground = fringes.ground[size_t(i)];
        if (!profiles.averaged(i) || last < least || last < 3 * litReach)
            continue;
        // A lit edge steps steeply at the settled edge, and its blur lightens the ground beside it;
        // a dimmed side's light falls gently there.
        if (profiles.step(i, 0) >= 0.5 * (profiles.near(i, 0) - ground))
            continue;
        // Its outline lies half way from its light just inside to the ground's.
        const double inside = profiles.near(i, std::max(0, last - 2 * at.half - 1));
        int edge = last;
        while (edge > 0 && profiles.near(i, edge) < (inside + ground) / 2)
            --edge;
        if (edge >= least)
            moved[size_t(i)] = edge + 0.5;
    }
    return moved;
}

// One outline's pixels carried out to its dimmed sides' outline, as a polygon; empty when nothing moves.
std::vector<cv::Point> faintOutline(const cv::Mat& picture, const cv::Mat& settled,
                                    const std::vector<cv::Point>& outline, int band) {
    const FaintSampling at(band);
    if (int(outline.size()) < 4 * at.along)
        return {};
    // Probed just past the outline: probed further, both sides of a thin pin or bone lie outside it and
    // its normals stay turned inwards.
    std::vector<cv::Point2d> smooth, normals;
    smoothedOutline(outline, settled, band, 2, smooth, normals);
    const NormalProfiles profiles = normalProfiles(picture, smooth, normals, at);
    if (!groundDark(profiles, at))
        return {};
    const AveragedProfiles averaged(profiles, at);
    const std::optional<double> spread = groundSpreadBeyondLighterObject(averaged, at);
    if (!spread)
        return {};
    const Fringes fringes = fringesOf(averaged, at, *spread);
    const std::vector<double> moved =
        dimmedSideMoves(averaged, fringes, at, litReachOf(averaged, fringes), band);
    // Carried out only where its neighbours along the outline agree.
    return carriedOut(moved, smooth, normals, at.along);
}

} // namespace

cv::Mat reachedFaintSides(const cv::Mat& picture, const cv::Mat& settled, int band) {
    return eachOutlineCarried(picture, settled, band, faintOutline);
}

namespace {

// The linear light of each channel at a point between pixel centres; false outside the picture.
bool colourAt(const cv::Mat& picture, double x, double y, float* colour) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    if (x0 < 0 || y0 < 0 || x0 + 1 >= picture.cols || y0 + 1 >= picture.rows)
        return false;
    const std::array<float, 256>& linear = linearTable();
    const auto fx = float(x - x0), fy = float(y - y0);
    const std::uint8_t *top = picture.ptr<std::uint8_t>(y0) + 3 * x0,
                       *bottom = picture.ptr<std::uint8_t>(y0 + 1) + 3 * x0;
    for (int c = 0; c < 3; ++c)
        colour[c] = (1 - fy) * ((1 - fx) * linear[top[c]] + fx * linear[top[3 + c]]) +
                    fy * ((1 - fx) * linear[bottom[c]] + fx * linear[bottom[3 + c]]);
    return true;
}

} // namespace

cv::Point2d hueOfSums(const double* sums) {
    return {std::log((sums[0] + hueFloor) / (sums[1] + hueFloor)),
            std::log((sums[2] + hueFloor) / (sums[1] + hueFloor))};
}

double lightOf(const double* sums) {
    return 0.2126 * sums[0] + 0.7152 * sums[1] + 0.0722 * sums[2];
}

namespace {

// Where a side turned from the light hides. On a dark ground the pixels hold too little light for a
// steady hue, and the side dims to about the ground's light. On a lighter ground the hue holds, and a
// pale object's side dims to the ground's light or below it, where the search gives it to the shadow.
struct DimmedSides {
    bool lightGround;
    // The least hue step between the object and its ground.
    double hueStep;
    // The most light what is carried over holds, against the ground's.
    double mostLight;
};
constexpr DimmedSides onDarkGround{false, ownHueStep, 1.5}, onLighterGround{true, shadedHueStep, 1.0};

// Most outlines on a lighter ground hold no side left out: the ground's colour lies just past them.
// Read at a few points along every few normals, averaged over as many neighbours as the carrying
// averages, whether some stretch of the outline has, a few pixels past it, the object's hue at no
// more than about the ground's light, while the object just inside is lighter than the ground and
// its hue steps from the ground's by `hueStep`; with room for the reading's noise.
bool mayHoldShadedSide(const cv::Mat& picture, const std::vector<cv::Point2d>& smooth,
                       const std::vector<cv::Point2d>& normals, int band, double hueStep) {
    const int n = int(smooth.size()), along = 3 * band, stride = std::max(1, along / 2);
    const int reach = 4 * band, groundFrom = 3 * reach / 4, past = 3 * std::max(3, band / 2) / 2;
    // Per sampled normal: the object's colour just inside, the colour `past` pixels out and the
    // ground's, each summed over its points.
    const std::array<std::vector<int>, 3> offsets{
        std::vector<int>{-band, -band / 2 - 1}, std::vector<int>{past}, std::vector<int>{groundFrom, reach}};
    const int samples = (n + stride - 1) / stride;
    std::vector<std::array<double, 9>> read(size_t(samples), std::array<double, 9>{});
    std::vector<std::uint8_t> held(size_t(samples), 1);
    for (int k = 0; k < samples; ++k) {
        const cv::Point2d at = smooth[size_t(k * stride)], normal = normals[size_t(k * stride)];
        for (size_t part = 0; part < offsets.size() && held[size_t(k)]; ++part)
            for (const int t : offsets[part]) {
                float colour[3];
                if (!colourAt(picture, at.x + t * normal.x, at.y + t * normal.y, colour)) {
                    held[size_t(k)] = 0;
                    break;
                }
                for (size_t c = 0; c < 3; ++c)
                    read[size_t(k)][part * 3 + c] += colour[c];
            }
    }
    const int neighbours = along / stride;
    for (int k = 0; k < samples; ++k) {
        std::array<double, 9> sums{};
        for (int j = k - neighbours; j <= k + neighbours; ++j)
            if (const int m = (j % samples + samples) % samples; held[size_t(m)])
                for (size_t c = 0; c < sums.size(); ++c)
                    sums[c] += read[size_t(m)][c];
        // Each part per point along its normal, still summed over the neighbours held: the lights are
        // compared as ratios, and the floor under the hues weighs less than on the means.
        for (size_t c = 0; c < 3; ++c)
            sums[c] /= 2, sums[6 + c] /= 2;
        const cv::Point2d object = hueOfSums(&sums[0]), beyond = hueOfSums(&sums[3]),
                          ground = hueOfSums(&sums[6]);
        const cv::Point2d apart = ground - object;
        if (lightOf(&sums[0]) <= lightOf(&sums[6]) || cv::norm(apart) < hueStep / 2)
            continue;
        if (lightOf(&sums[3]) <= 1.25 * lightOf(&sums[6]) &&
            (beyond - object).dot(apart) <= 2.0 / 3 * apart.dot(apart))
            return true;
    }
    return false;
}

// One outline's pixels carried out across a side that keeps the object's hue, as a polygon; empty
// when nothing moves.
std::vector<cv::Point> ownHueOutline(const cv::Mat& picture, const cv::Mat& settled,
                                     const std::vector<cv::Point>& outline, int band,
                                     const DimmedSides& sides) {
    const int n = int(outline.size());
    const int reach = 4 * band, along = 3 * band, inside = band, groundFrom = 3 * reach / 4;
    if (n < 4 * along)
        return {};
    // Probed just past the outline, so that a thin object's far side does not turn its normals.
    std::vector<cv::Point2d> smooth, normals;
    smoothedOutline(outline, settled, band, 2, smooth, normals);
    // The ground's light at the reach, read first, spares an outline on the other kind of ground the rest.
    std::vector<double> far;
    for (int i = 0; i < n; ++i)
        if (const double light = luminanceAt(picture, smooth[size_t(i)].x + reach * normals[size_t(i)].x,
                                             smooth[size_t(i)].y + reach * normals[size_t(i)].y);
            !std::isnan(light))
            far.push_back(light);
    if (far.empty() || (Quantiles::medianOf(far) > darkGround) != sides.lightGround ||
        (sides.lightGround && !mayHoldShadedSide(picture, smooth, normals, band, sides.hueStep)))
        return {};
    // Each channel's light along each normal, from `inside` pixels in to the reach, summed over the
    // outline's neighbours: a dark ground's pixels hold too little light for a hue of their own.
    const int length = reach + inside + 1;
    const size_t row = size_t(length) * 3;
    std::vector<float> profiles(size_t(n) * row, 0);
    std::vector<std::uint8_t> held(size_t(n), 1);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < length && held[size_t(i)]; ++k) {
            const double t = k - inside;
            held[size_t(i)] = colourAt(picture, smooth[size_t(i)].x + t * normals[size_t(i)].x,
                                       smooth[size_t(i)].y + t * normals[size_t(i)].y,
                                       &profiles[size_t(i) * row + size_t(k) * 3]);
        }
    std::vector<double> running(row, 0), averaged(size_t(n) * row, 0);
    const auto add = [&](int j, double sign) {
        const int k = (j % n + n) % n;
        if (held[size_t(k)])
            for (size_t c = 0; c < row; ++c)
                running[c] += sign * profiles[size_t(k) * row + c];
    };
    for (int j = -along; j <= along; ++j)
        add(j, 1);
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            add(i - along - 1, -1);
            add(i + along, 1);
        }
        std::copy(running.begin(), running.end(), averaged.begin() + std::ptrdiff_t(size_t(i) * row));
    }
    // The summed light of pixels `from` to `to` out along normal `i`, channel by channel.
    const auto summed = [&](int i, int from, int to, double* sums) {
        sums[0] = sums[1] = sums[2] = 0;
        for (int t = from; t <= to; ++t)
            for (int c = 0; c < 3; ++c)
                sums[c] += averaged[size_t(i) * row + size_t(t + inside) * 3 + size_t(c)];
        for (int c = 0; c < 3; ++c)
            sums[c] /= double(to - from + 1) * (2 * along + 1);
    };
    std::vector<double> moved(size_t(n), 0);
    double sums[3];
    for (int i = 0; i < n; ++i) {
        summed(i, groundFrom, reach, sums);
        const double groundLight = lightOf(sums);
        const cv::Point2d ground = hueOfSums(sums);
        summed(i, -inside, -1, sums);
        const cv::Point2d object = hueOfSums(sums);
        // Only an object lighter than its ground; a shadow dims the ground's own hue.
        if ((groundLight > darkGround) != sides.lightGround || lightOf(sums) <= groundLight ||
            cv::norm(object - ground) < sides.hueStep)
            continue;
        // The side ends where the hue along the normal turns from the object's to the ground's: the
        // step that parts the light out to the ground best between the two hues.
        double cost = 0, best = 0;
        int edge = 0;
        for (int t = 0; t < groundFrom; ++t) {
            summed(i, t - 1, t + 1, sums);
            const cv::Point2d hue = hueOfSums(sums);
            const cv::Point2d toObject = hue - object, toGround = hue - ground;
            cost += toObject.dot(toObject) - toGround.dot(toGround);
            if (cost < best)
                best = cost, edge = t;
        }
        // A lit edge's blur holds the object's hue out where little of its light is left, as the
        // brighter of two lights mixed gives the hue; a dimmed side holds it at the ground's light.
        // What is carried over holds the object's hue beyond the noise: nearer its own than the ground's.
        summed(i, edge / 2, edge, sums);
        const cv::Point2d apart = ground - object;
        const double towardsGround = (hueOfSums(sums) - object).dot(apart) / apart.dot(apart);
        if (edge >= 2 * std::max(3, band / 2) && lightOf(sums) <= sides.mostLight * groundLight &&
            towardsGround <= 1.0 / 3)
            moved[size_t(i)] = edge + 0.5;
    }
    return carriedOut(moved, smooth, normals, along);
}

// `settled` carried out across the sides that keep the object's hue where `sides` tells them.
cv::Mat ownHueCarried(const cv::Mat& picture, const cv::Mat& settled, int band, const DimmedSides& sides) {
    return eachOutlineCarried(picture, settled, band,
                              [&sides](const cv::Mat& p, const cv::Mat& s,
                                       const std::vector<cv::Point>& outline,
                                       int b) { return ownHueOutline(p, s, outline, b, sides); });
}

} // namespace

cv::Mat reachedOwnHue(const cv::Mat& picture, const cv::Mat& settled, int band) {
    return ownHueCarried(picture, settled, band, onDarkGround);
}

cv::Mat reachedShadedHue(const cv::Mat& picture, const cv::Mat& settled, int band) {
    return ownHueCarried(picture, settled, band, onLighterGround);
}

namespace {

struct Lights {
    double object = 0, ground = 0;
};

// The light deep inside `settled` (over `picture`, 8-bit RGB) and of the ground round it, where the
// object is darker than a light ground by half its light or more and of about the ground's hue, so
// that its cast shadow holds the object's hue as much as the ground's and no hue tells the two apart.
// Read on every few pixels: the means hold thousands of them.
std::optional<Lights> darkerOfTheGroundsHue(const cv::Mat& picture, const cv::Mat& settled, int band) {
    const int stride = std::max(1, band / 2);
    const double scale = 1.0 / stride;
    cv::Mat sparse, shape;
    cv::resize(picture, sparse, cv::Size(), scale, scale, cv::INTER_NEAREST);
    cv::resize(settled, shape, sparse.size(), 0, 0, cv::INTER_NEAREST);
    const auto square = [&](int reach) {
        const int r = std::max(1, reach / stride);
        return cv::getStructuringElement(cv::MORPH_RECT, {2 * r + 1, 2 * r + 1});
    };
    cv::Mat deep, near, far;
    cv::erode(shape, deep, square(2 * band));
    if (cv::countNonZero(deep) == 0)
        return std::nullopt;
    cv::dilate(shape, near, square(4 * band));
    cv::dilate(shape, far, square(5 * band));
    const cv::Mat colours = linearLight(sparse);
    const cv::Scalar object = cv::mean(colours, deep), ground = cv::mean(colours, far & ~near);
    const Lights lights{lightOf(object.val), lightOf(ground.val)};
    if (lights.ground <= darkGround || lights.object >= 0.5 * lights.ground ||
        cv::norm(hueOfSums(object.val) - hueOfSums(ground.val)) >= darkOfTheGroundsHue)
        return std::nullopt;
    return lights;
}

} // namespace

cv::Mat shadowPatchesDropped(const cv::Mat& picture, const cv::Mat& settled, int band) {
    const cv::Rect read = grownWithin(cv::boundingRect(settled), 5 * band, settled.size());
    if (read.empty())
        return settled;
    const cv::Mat mask = settled(read);
    const std::optional<Lights> lights = darkerOfTheGroundsHue(picture(read), mask, band);
    if (!lights)
        return settled;
    cv::Mat light, gx, gy, steps;
    cv::blur(linearLuminance(picture(read)), light, {3, 3});
    cv::Sobel(light, gx, CV_32F, 1, 0);
    cv::Sobel(light, gy, CV_32F, 0, 1);
    cv::magnitude(gx, gy, steps);
    // Well off the object's light: its blurred rim is thinner than the opening's disc.
    const cv::Mat lighter = mask & (light >= lights->object + 0.4 * (lights->ground - lights->object));
    cv::Mat patches;
    cv::morphologyEx(lighter, patches, cv::MORPH_OPEN, Morphology::disc(std::max(2, band / 3)));
    cv::Mat labels, stats;
    const int count = labelledPieces(patches, labels, stats);
    cv::Mat beyond, square = cv::getStructuringElement(cv::MORPH_RECT, {3, 3});
    cv::dilate(~mask, beyond, square);
    cv::Mat out = settled.clone();
    bool cut = false;
    for (int k = 1; k < count; ++k) {
        if (stats.at<int>(k, cv::CC_STAT_AREA) < band * band)
            continue;
        const cv::Rect box = grownWithin(pieceBox(stats, k), 2, read.size());
        const cv::Mat piece = labels(box) == k;
        cv::Mat grown;
        cv::dilate(piece, grown, square);
        const cv::Mat outer = piece & beyond(box), inner = grown & mask(box) & ~lighter(box);
        if (cv::countNonZero(outer) < band || cv::countNonZero(inner) < band)
            continue;
        // A shadow dims the ground below its light and fades gently into it; the object's step into
        // it is steep.
        if (cv::mean(light(box), piece)[0] > shadowUnderGround * lights->ground ||
            cv::mean(steps(box), inner)[0] < 2 * cv::mean(steps(box), outer)[0])
            continue;
        // With the lighter pixels beside it, the shadow's thin ends the opening left, but not the
        // object's rim, half its own light.
        const cv::Rect reach = grownWithin(box, band / 2, read.size());
        cv::Mat ends;
        cv::dilate(labels(reach) == k, ends, Morphology::disc(std::max(1, band / 2)));
        out(reach + read.tl()).setTo(0, ends & lighter(reach));
        out(box + read.tl()).setTo(0, piece);
        cut = true;
    }
    if (!cut)
        return settled;
    const cv::Mat kept = piecesKept(out, settled, 0.1);
    return kept.empty() ? settled : kept;
}

double edgeWidth(const cv::Mat& picture, const cv::Mat& whole, const cv::Mat& leftOut, double shrink) {
    const cv::Rect bounds = cv::boundingRect(whole);
    if (bounds.empty())
        return NAN;
    // Only round the region: what its blur below reaches.
    const cv::Rect around = grownWithin(bounds, 6, whole.size());
    const cv::Mat region = whole(around);
    cv::Mat eroded;
    cv::erode(region, eroded, cv::getStructuringElement(cv::MORPH_ELLIPSE, {3, 3}));
    const cv::Mat rim = region & ~eroded & ~leftOut(around);
    std::vector<cv::Point> points;
    cv::findNonZero(rim, points);
    if (points.size() < 8)
        return NAN;
    // The outward normal: down the slope of the region blurred.
    cv::Mat soft, gx, gy;
    region.convertTo(soft, CV_32F, 1 / 255.0);
    cv::GaussianBlur(soft, soft, {0, 0}, 2);
    cv::Sobel(soft, gx, CV_32F, 1, 0, 3);
    cv::Sobel(soft, gy, CV_32F, 0, 1, 3);
    // Far enough to pass a penumbra wider than a working pixel's blur many times over.
    const int reach = std::max(12, int(std::ceil(8 / shrink)));
    std::vector<double> sum(size_t(2 * reach + 1), 0);
    std::vector<int> count(sum.size(), 0);
    const size_t step = std::max<size_t>(1, points.size() / 1000);
    for (size_t k = 0; k < points.size(); k += step) {
        const cv::Point& p = points[k];
        const double nx = -gx.at<float>(p), ny = -gy.at<float>(p), n = std::hypot(nx, ny);
        if (n < 1e-6)
            continue;
        const double cx = (p.x + around.x + 0.5) / shrink - 0.5, cy = (p.y + around.y + 0.5) / shrink - 0.5;
        std::vector<double> line(sum.size());
        bool inside = true;
        for (int t = -reach; t <= reach && inside; ++t) {
            line[size_t(t + reach)] = luminanceAt(picture, cx + t * nx / n, cy + t * ny / n);
            inside = !std::isnan(line[size_t(t + reach)]);
        }
        if (!inside)
            continue;
        for (size_t i = 0; i < line.size(); ++i)
            sum[i] += line[i], ++count[i];
    }
    if (count[0] < 8)
        return NAN;
    std::vector<double> profile(sum.size());
    for (size_t i = 0; i < sum.size(); ++i)
        profile[i] = sum[i] / count[i];
    const double ground =
        (profile[profile.size() - 1] + profile[profile.size() - 2] + profile[profile.size() - 3]) / 3;
    // The region's own side: where it lies farthest from the ground's light.
    size_t deepest = 0;
    for (size_t i = 0; i <= size_t(reach); ++i)
        if (std::abs(profile[i] - ground) > std::abs(profile[deepest] - ground))
            deepest = i;
    const double stepHeight = profile[deepest] - ground;
    if (std::abs(stepHeight) < 1e-4 || std::abs(stepHeight) < 0.05 * std::abs(ground))
        return NAN;
    // Where the light has come the given share of the way from the region's side to the ground's.
    const auto crossing = [&](double share) {
        for (size_t i = deepest + 1; i < profile.size(); ++i) {
            const double a = (profile[i - 1] - ground) / stepHeight, b = (profile[i] - ground) / stepHeight;
            if (b <= 1 - share)
                return double(i - 1) + (a - (1 - share)) / std::max(1e-9, a - b);
        }
        return double(profile.size() - 1);
    };
    return crossing(0.8) - crossing(0.2);
}

} // namespace tessarin::MaskEdges
