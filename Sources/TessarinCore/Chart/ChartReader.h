#pragma once

#include "TessarinCore/Chart/ChartReading.h"
#include "TessarinCore/Chart/Mat3.h"
#include "TessarinCore/Geometry/Point.h"

#include <QString>

#include <optional>
#include <vector>

namespace tessarin {

class Picture;
struct ChartGrid;
struct GreyStrip;
struct LinearImage;

// Reads a colour chart (24-square classic chart or eight-step grey strip) in a photograph, from the
// points the user clicked or found automatically. Points passed in and out are fractions of the
// picture's width and height from its top-left corner; pixel arguments are pixels of the picture
// read. Nothing here throws: every failure gives no reading. Stateless; safe from any thread.
namespace ChartReader {

// The photograph developed at half size, then read.
std::optional<ChartReading> read(const QString& path, const std::optional<std::vector<Point>>& corners = {},
                                 const std::optional<std::vector<Point>>& stripEnds = {});
// Two strip ends read a strip; otherwise corners (even none) read a classic chart with no search;
// otherwise the picture is searched.
std::optional<ChartReading> read(const LinearImage& picture,
                                 const std::optional<std::vector<Point>>& corners = {},
                                 const std::optional<std::vector<Point>>& stripEnds = {});
std::optional<ChartReading> read(const Picture& picture,
                                 const std::optional<std::vector<Point>>& corners = {},
                                 const std::optional<std::vector<Point>>& stripEnds = {});

// Centres of the square shapes of plausible size, picture pixels; empty when none.
std::vector<Point> squares(const LinearImage& picture);
std::optional<ChartReading> readClassic(const LinearImage& picture, const ChartGrid& grid,
                                        ChartReading::Found found);
std::optional<ChartReading> readStrip(const LinearImage& picture, const GreyStrip& strip,
                                      ChartReading::Found found);
// The mean of a square of `side` pixels round `centre`, averaged in linear light and given as
// whole 8-bit sRGB levels; nothing when it reaches outside the picture.
std::optional<ChartReading::RGB> mean(const LinearImage& picture, Point centre, double side);
// The linear-light means of a reading's squares, measured again in the picture it was read from.
std::optional<std::vector<Triple>> linearSquares(const LinearImage& picture, const ChartReading& reading);

// The chart with its frame in a picture of width × height pixels: the hull of its squares grown by
// about one square pitch; empty for fewer than three squares.
std::vector<Point> outline(const ChartReading& reading, int width, int height);
// The outline of the chart found in the picture, in its pixels; empty when none is found.
std::vector<Point> outline(const Picture& picture);

} // namespace ChartReader
} // namespace tessarin
