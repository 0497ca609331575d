#pragma once

// Clean-up steps the object masks share; used inside the scale area only.

#include <opencv2/core.hpp>

#include <array>

namespace tessarin::MaskEdges {

// The largest 8-connected piece of a binary mask; empty when there is none.
cv::Mat largestPiece(const cv::Mat& binary);
// The bounding box of piece `k` in the statistics cv::connectedComponentsWithStats gives.
cv::Rect pieceBox(const cv::Mat& stats, int k);
// The pieces of a binary mask, `connectivity` 8 or 4, labelled as cv::connectedComponentsWithStats
// labels them, each piece's statistics (`stats`, one row per label) as it gives them; the ground's
// row, 0, is left empty and no centroids are taken: over the ground they cost most of the labelling.
// Returns the number of labels, the ground's among them.
int labelledPieces(const cv::Mat& binary, cv::Mat& labels, cv::Mat& stats, int connectivity = 8);
// `box` grown by `by` pixels on every side, within a picture of `size`.
cv::Rect grownWithin(const cv::Rect& box, int by, cv::Size size);
// `binary` (8-bit) dilated by `Morphology::disc(radius)`, as `cv::dilate` dilates it, at the cost of
// its outline's length rather than of its area.
cv::Mat grownByDisc(const cv::Mat& binary, int radius);
// The pieces of `binary` of at least `share` of the largest one's area, and for each piece of `objects`
// the piece that holds most of it however small; empty when there is none.
cv::Mat piecesKept(const cv::Mat& binary, const cv::Mat& objects, double share);
// Each 8-bit sRGB level's linear light.
const std::array<float, 256>& linearTable();
// An 8-bit sRGB picture (CV_8UC3) in linear light (CV_32FC3).
cv::Mat linearLight(const cv::Mat& srgb);
// The linear light below which a ground is dark (sRGB level 48): its pixels' hue is mostly noise.
inline constexpr double darkGround = 0.03;
// The hue of summed linear light (red, green, blue): the logs of red and of blue against green.
cv::Point2d hueOfSums(const double* sums);
// The luminance of summed linear light (red, green, blue).
double lightOf(const double* sums);
// Added to each channel's linear light before a hue is read as the logs of red and of blue against
// green, so that a channel holding no light gives no infinite hue.
inline constexpr double hueFloor = 1.0 / 512;
// Near the edge of `object` (within `band` pixels) each pixel of `picture` (8-bit RGB) goes to the
// side whose local colour, in linear light, it is nearer: the edge lies where a pixel is half object,
// half ground; the pixels next to the edge so drawn are then judged again on the colours just either
// side of it, so that a shadow or a rim darkest at the edge does not move it, and past the search's edge only
// where the object is broad enough to hold that colour beside the pixel, so that a shadow or a grain beyond
// a point does not lengthen it. Where the object's hue differs
// from the ground's, a pixel holding mostly the ground's hue, dimmed by a shadow or lit, is ground, and one
// holding the object's hue brightened is object. Where the object is too thin to hold a pixel a band inside
// its edge, the object's colour is its most unlike pixel close by, so that a tapering point is judged by its
// own light; `thinlySettled`, when given, marks the pixels settled so. On a grained ground (`grained`)
// the step of hue that tells the object's from the ground's shrinks in the dark, as a sensor's levels do,
// only for a pixel near the object's own colour.
cv::Mat settleEdge(const cv::Mat& picture, const cv::Mat& object, int band, cv::Mat* thinlySettled = nullptr,
                   bool grained = false);
// The settling judges only a band round the search's outline and keeps the search's core (`core`, the
// search's mask a band inside its outline) whole: where the search reached past the object by more
// than a band, as into a soft shadow's inner part, the settled mask (`settled`, over `picture`, 8-bit
// RGB) stops on the core's outline. Along each stretch of a band or more of its outline lying there,
// where the pixels just inside hold the ground's colour beyond them dimmed and under a quarter of the
// object's colour deeper in, the pixels within two bands of it that hold mostly the ground's colour
// go, and the crumbs that leaves with them. A dark paint or rim of the object's own, which holds
// neither, stays.
cv::Mat settledPastCore(const cv::Mat& picture, const cv::Mat& core, const cv::Mat& settled, int band);
// The settling may carry the edge on past the core where the core itself reached into a shadow, so
// that the settled outline lies off the core's, within the search's mask (`searched`), and
// `settledPastCore` finds no stretch on it. Every pixel of the settled outline within the search and
// off the core's outline, however far past the core, is cut into cells of `4 * band` pixels. A cell
// holding a band of them or more is looked at first on its own pixels, against the core for the
// object and the pixels past the search for the ground; where that may hold the ground dimmed, it is
// judged as `settledPastCore` judges a stretch, with half a band again in place of a band throughout
// (the strip just inside, the object's colour deeper in, the ground's ring beyond, and the three bands
// round it in place of two whose pixels holding mostly the ground's colour go), and the crumbs that
// leaves go with them.
cv::Mat shadowStripsDropped(const cv::Mat& picture, const cv::Mat& searched, const cv::Mat& core,
                            const cv::Mat& settled, int band);
// How far below a dark ground's light its pixels, averaged, must lie to be the object's cast shadow:
// the object's own dimmed sides lie at about the ground's light, within its noise.
inline constexpr double shadowBelowDarkGround = 0.8;
// On a dark ground (beyond the settled mask, `settled` over `picture`, 8-bit RGB, darker than
// `darkGround`) beneath an object at least twice as light (the core, `core`), the object's cast shadow
// dims the ground below its own light, while the object's pixels all lie above it. The settled pixels
// whose light, averaged over a few pixels, lies below `shadowBelowDarkGround` of the ground's, and those
// beside them the averaging lifted whose own light lies below that too, go, and the crumbs that leaves
// with them.
cv::Mat darkerThanDarkGroundDropped(const cv::Mat& picture, const cv::Mat& core, const cv::Mat& settled,
                                    int band);
// On a grained ground a darker grain line meeting the outline at a slant matches a dark object
// nearer than the ground's mean round it does, and the settling keeps its end beside the outline: a
// tooth. Each pixel of `settled` (over `picture`, 8-bit RGB) beyond the search's outline (`searched`)
// is judged again, as the settling judges, against the ground along the grain (`grain`, radians) just
// past the outline, where the line it lies on runs on, in place of the ground's mean; it goes to the
// ground too where it holds that line's colour dimmed, as by the object's shadow, more than the
// object's. The thin rims and the pieces beyond the search that this parts from the object go with it.
cv::Mat grainLineEndsGiven(const cv::Mat& picture, const cv::Mat& searched, const cv::Mat& settled,
                           double grain, int band);
// A darker grain line running along a dark object's outline matches the object nearer than the
// ground's mean round it does, which mixes the wood with its lines, and the search and the settling
// keep the line's pixels beside the outline: the edge sits out by a pixel or more along it. Each pixel
// of `settled` (over `picture`, 8-bit RGB) from a pixel inside the search's outline (`searched`)
// outwards, where the ground along the grain (`grain`, radians) just past the outline is darker than
// the ground's mean round it and the object darker still, is judged again as `grainLineEndsGiven`
// judges, against the ground along the grain. On a plain ground the two grounds agree and nothing
// moves.
cv::Mat darkerGrainLinesGiven(const cv::Mat& picture, const cv::Mat& searched, const cv::Mat& settled,
                              double grain, int band);
// On a dark ground a side of a lighter object turned from the light dims to a little above the
// ground's light, within the ground's noise pixel by pixel, and the settled mask (`settled`, over
// `picture`, 8-bit RGB) stops short of its outline. Averaged along the smoothed outline, the light
// along each edge pixel's outward normal shows that side as a fringe lighter than the ground beyond by
// more than the ground's own spread measured alike; where that fringe reaches at least three times as
// far as along the outline's sharpest stretches and the settled edge does not step steeply (a lit edge,
// whose blur lightens the ground beside it), the mask is carried out, to `4 * band` pixels, to where
// the fringe's light comes half way down to the ground's, where its neighbours along the outline agree.
// Nothing moves on a lighter ground or round a darker object: no shadow lightens the ground.
cv::Mat reachedFaintSides(const cv::Mat& picture, const cv::Mat& settled, int band);
// The step in hue, logs of red and of blue against green averaged along an outline, that tells a
// lighter object's dimmed side from a dark ground.
inline constexpr double ownHueStep = 0.1;
// Shading dims a side's light and keeps its hue: on a dark ground a lighter object's side dimmed to
// the ground's light still holds the object's hue while the ground holds its own. Averaged along the
// smoothed outline of `settled` (over `picture`, 8-bit RGB), each channel's light along each edge
// pixel's outward normal; where the hue just inside the edge and the ground's, past `4 * band`
// pixels, differ, the mask is carried out, up to `3 * band` pixels, to where the hue along the normal
// best parts into the one and the other, where what it carries over lies at about the ground's light
// and nearer the object's hue, and where its neighbours along the outline agree. A lit edge's blur,
// whose hue is the brighter object's, and a shadow, which dims the ground's own hue, stay as settled.
cv::Mat reachedOwnHue(const cv::Mat& picture, const cv::Mat& settled, int band);
// The step in hue that tells a pale object's shaded side from a lighter ground, whose pixels hold
// enough light for a steady hue.
inline constexpr double shadedHueStep = 0.05;
// On a lighter ground a pale object's side turned from the light dims to the ground's light or below
// it, and the search gives it to the object's shadow; it still holds the object's hue, while the
// shadow beyond dims the ground's own. As `reachedOwnHue`, on a ground lighter than `darkGround`: the
// mask is carried out to where the hue along the normal parts into the object's and the ground's,
// where what it carries over holds the ground's light or less and nearer the object's hue.
cv::Mat reachedShadedHue(const cv::Mat& picture, const cv::Mat& settled, int band);
// The hue step, between an object deep inside and its ground, below which a darker object counts as of
// the ground's hue when its shadow patches are read: a grey find's channels stray from a grey card's by
// several per cent each, up to some 0.11 in hue, and the step stands clear above that.
inline constexpr double darkOfTheGroundsHue = 0.15;
// The share of the ground's light below which a ground's pixel past the object lies in its shadow.
inline constexpr double shadowUnderGround = 0.9;
// On a light ground a darker object of about the ground's hue casts a shadow that holds both their
// hues, and the settling carries the edge on into the shadow's darker part. The pieces of `settled`
// (over `picture`, 8-bit RGB) well lighter than the object deep inside, too broad for the object's
// blurred rim, that reach the settled outline, lie below `shadowUnderGround` of the ground's light and
// meet the object by a step twice as steep as the one by which they fade into the ground beyond, go
// with the lighter pixels within half a band of them (the shadow's thin ends; the object's blurred rim
// lies below that light where it meets the shadow). An object's own lighter band or rim steps steeply
// at its edge, or holds the ground's light, and stays.
cv::Mat shadowPatchesDropped(const cv::Mat& picture, const cv::Mat& settled, int band);
// How many pixels of the full-size `picture` (8-bit RGB) the light takes to pass from a region to its
// ground across the region's edge: the light along each edge pixel's outward normal, in linear light
// and averaged over the edge so that a grained ground's grains cancel, from a fifth of the way to
// four fifths. `region` and `leftOut` (edge pixels not counted) are at the size `shrink`
// gives; NaN when too little edge is left or its light does not step.
double edgeWidth(const cv::Mat& picture, const cv::Mat& region, const cv::Mat& leftOut, double shrink);

} // namespace tessarin::MaskEdges
