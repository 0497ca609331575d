#pragma once

// The thin tips of a slender find traced past its settled ends; used by the object finding only.

#include <opencv2/core.hpp>

#include <array>

namespace tessarin::SlenderTips {

// A slender piece's axis: a point on it, the unit way it runs, and how far its pixels reach along it
// either way from that point.
struct PieceAxis {
    cv::Point2d centre, way;
    std::array<double, 2> ends;
};

// Whether either end of what `mask` holds (the search's find at working size) narrows to a third of
// its greatest breadth or less over its last `depth` pixels along its axis: a pin's or a needle's point,
// never a bone's knob or a sherd's rim, so the trace is looked for only where it can be.
bool narrowsToAPoint(const cv::Mat& mask, int depth);

// How far, in bands, a point is traced past a settled end.
inline constexpr int traceReach = 4;

// A pin's or a needle's point narrows below a pixel, and through the lens's blur its last stretch
// holds too little of the find's light for the settling to take it: the box comes short at that end.
// Slice by slice across the line the end's last stretch runs on, one pixel deep, each slice's pixel
// departing farthest from the paper towards the find's own colour (in linear light, averaged 3 by 3)
// is the point's while it departs beyond the paper's noise; the trace stops at the first slice that
// does not. `picture` (8-bit RGB) holds the piece (`piece`) and the ground round it out past its ends;
// `others` are the settled pixels of other pieces, never crossed. Returns the traced pixels, joined to
// the piece, as a mask the size of `piece`; none where the paper round an end is too little, too
// varied or too near the find's colour to tell a faint point from it.
cv::Mat tracedTips(const cv::Mat& picture, const cv::Mat& piece, const cv::Mat& others, const PieceAxis& axis,
                   int band);

} // namespace tessarin::SlenderTips
