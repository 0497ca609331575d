#pragma once

#include <vector>

namespace tessarin {

// A one-channel picture of values 0 … 1 (an object's matte: 1 on the object, 0 on the ground, or any
// other mask) that covers the whole of the picture it belongs to, whatever its own resolution:
// positions are read as fractions of the width and height, rows top first.
struct Matte {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    float at(int x, int y) const { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    // Sampled linearly at a position given as fractions of the width and height; edges repeat.
    float sampled(double u, double v) const;
    // Stretched onto width × height pixels, sampled linearly (the same matte laid over a picture of
    // that size); itself when it already has that size.
    Matte fitted(int width, int height) const;
    // Blurred with a Gaussian of the given sigma in its own pixels, edges repeating.
    Matte blurred(double sigma) const;
    // The same blur done in place, holding only a few rows beside the matte.
    void blur(double sigma);
    // Each value the minimum (or maximum) over the square of the given radius round it.
    Matte eroded(int radius) const;
    Matte dilated(int radius) const;
    // Resampled by area averaging to the given size.
    Matte reduced(int width, int height) const;
};

} // namespace tessarin
