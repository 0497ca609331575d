#pragma once

#include <QJsonArray>
#include <vector>

namespace tessarin {

struct Matte;

// One brush stroke correcting an object's matte: adding paints the object in, removing paints it out.
// The radius is a fraction of the picture's width; each point is [x, y] in fractions of the picture's
// width and height from its top-left corner.
struct MatteStroke {
    bool add = true;
    double r = 0;
    std::vector<std::vector<double>> points;

    bool operator==(const MatteStroke&) const = default;

    // The stored list: entries without a truth value "add", a number "r" and an array of arrays of
    // numbers "points" are skipped; inner arrays other than two numbers are dropped.
    static std::vector<MatteStroke> listFromJson(const QJsonArray& array);
};

// A hash of the whole stroke list that differs when any field of any stroke does (within one run).
std::size_t strokesHash(const std::vector<MatteStroke>& strokes);

namespace MatteEdits {

// The strokes painted over the matte in order (a later stroke replaces what earlier ones painted
// where it paints), rasterised at 1600 pixels on the long side at most; unchanged without strokes.
Matte apply(const Matte& matte, const std::vector<MatteStroke>& strokes);

} // namespace MatteEdits
} // namespace tessarin
