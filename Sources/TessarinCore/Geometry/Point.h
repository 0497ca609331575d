#pragma once

#include <vector>

class QJsonObject;

namespace tessarin {

// A point of the picture (pixels) or of a plane (millimetres), x to the right, y downwards.
struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point& other) const { return x == other.x && y == other.y; }

    QJsonObject toJson() const;
    // Throws tessarin::Error when "x" or "y" is missing or not a number.
    static Point fromJson(const QJsonObject& json);
};

// A width and a height, in pixels or millimetres by context.
struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
};

// A picture point matched with the same physical point on the plane.
struct Correspondence {
    Point imagePx;
    Point sheetMm;

    QJsonObject toJson() const;
    static Correspondence fromJson(const QJsonObject& json);
};

// Nine values, row-major, mapping (x, y) to ((h0x + h1y + h2)/w, (h3x + h4y + h5)/w) with
// w = h6x + h7y + h8. Never rescaled. The board code's homographies map picture pixels to plane mm.
using Homography = std::vector<double>;

} // namespace tessarin
