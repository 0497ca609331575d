/*
 * Raises the light board round a photographed object to white while keeping the object and its
 * shadow. The work runs in two stages: prepare measures a reduced copy and gathers mattes, gain
 * and circle in a Prepared, and compose then applies these pixel by pixel to a whole picture or to
 * a part of one. Inside prepare the order is fixed, because the ground must be lifted before the
 * shadow's reach can be read, and the final circle needs that reach. exposed, autoBackground and
 * check stand beside this path: a plain two-part exposure, a suggested lift, and a count of pixels
 * left unwhite. The functions keep no state between calls, so what a later step needs travels in
 * its arguments.
 */
#include "TessarinCore/Chart/StandardWhite.h"

#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/RowBands.h"
#include "TessarinCore/Scale/SubjectBox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <numbers>

namespace tessarin::StandardWhite {

namespace {

double halfDiagonal(const QRectF& box) {
    return std::hypot(box.width(), box.height()) / 2;
}

// The picture brought down by s to floor(W s) × floor(H s); nothing when a side is under `least`.
std::optional<LinearImage> shrunk(const LinearImage& picture, double s, int least) {
    // Both sides round down separately, so the result's proportions can differ slightly from the
    // picture's.
    const int w = int(std::floor(picture.width * s)), h = int(std::floor(picture.height * s));
    if (w < least || h < least)
        return std::nullopt;
    return picture.reducedTo(w, h);
}

// The quadratic surface c0 + c1 x + c2 y + c3 x² + c4 xy + c5 y² through the samples by least squares,
// solved by Gauss-Jordan elimination with partial pivoting.
struct Sample {
    // x and y are fractions of the picture's width and height, v the luminance there; fractions
    // keep the six terms of the fit at similar sizes.
    double x, y, v;
};

std::optional<std::array<double, 6>> fitSurface(const std::vector<Sample>& samples) {
    // Twelve samples are twice the number of unknowns; fewer would let the surface follow single
    // cells.
    if (samples.size() < 12)
        return std::nullopt;
    // The normal equations: columns 0 to 5 gather the products of the terms, column 6 the products
    // with the measured value.
    std::array<std::array<double, 7>, 6> m{};
    for (const Sample& s : samples) {
        const std::array<double, 6> t{1, s.x, s.y, s.x * s.x, s.x * s.y, s.y * s.y};
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 6; ++j)
                m[i][j] += t[i] * t[j];
            m[i][6] += t[i] * s.v;
        }
    }
    for (int col = 0; col < 6; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 6; ++row)
            if (std::abs(m[row][col]) > std::abs(m[pivot][col]))
                pivot = row;
        // A pivot this small means the samples do not determine the surface, for instance when all
        // share one x and the terms 1 and x become proportional.
        if (std::abs(m[pivot][col]) <= 1e-12)
            return std::nullopt;
        std::swap(m[col], m[pivot]);
        // Taken as a copy, since the loop turns m[col][col] itself into 1 on the way through the
        // row.
        const double p = m[col][col];
        for (double& v : m[col])
            v /= p;
        for (int row = 0; row < 6; ++row) {
            if (row == col)
                continue;
            // Also a copy: m[row][col] becomes 0 at k = col, while the later columns still need
            // the old factor.
            const double f = m[row][col];
            for (int k = 0; k < 7; ++k)
                m[row][k] -= f * m[col][k];
        }
    }
    // The left six columns are now the identity, so column 6 holds the coefficients.
    std::array<double, 6> c{};
    for (int i = 0; i < 6; ++i)
        c[i] = m[i][6];
    return c;
}

double surface(const std::array<double, 6>& c, double x, double y) {
    return c[0] + c[1] * x + c[2] * y + c[3] * x * x + c[4] * x * y + c[5] * y * y;
}

// A single cell standing for the whole picture; raisedToWhite uses it as the gain when no surface
// can be fitted.
Matte constant(float value) {
    return Matte{1, 1, {value}};
}

// 0 inside 0.88 r, 1 from r on, linear between.
double ringFade(double distance, double radius) {
    // With radius 100 the fade starts at 88, and a distance of 94 gives 0.5. A radius of 0 never
    // reaches the division, because one of the two returns catches every distance.
    const double inner = (1 - circleBand) * radius;
    if (distance <= inner)
        return 0;
    if (distance >= radius)
        return 1;
    return (distance - inner) / (radius - inner);
}

} // namespace

Prepared Prepared::scaled(int w, int h) const {
    // A width of 0 leaves the circle at its size instead of dividing by zero.
    const double fx = width > 0 ? double(w) / width : 1;
    Prepared out = *this;
    out.width = w;
    out.height = h;
    out.circle = {QPointF(circle.centre.x() * fx, circle.centre.y() * fx), circle.radius * fx};
    return out;
}

std::optional<Matte> matte(const LinearImage& picture, double longest, const std::vector<QRectF>& windows) {
    if (picture.isEmpty())
        return std::nullopt;
    // Capped at 1 so that a small picture is not enlarged: 6000 × 4000 with longest 1500 gives
    // 0.25, while 1000 × 800 stays at 1.
    const double s = std::min(longest / std::max(picture.width, picture.height), 1.0);
    // Only the 8-bit picture is searched: the reduced floats are let go before the search begins.
    const Picture small = picture.reduced(s).toPicture();
    // The windows arrive as fractions and the search wants pixels of the reduced picture, so they
    // are scaled by its actual size rather than by s.
    std::vector<QRectF> pixels;
    for (const QRectF& w : windows)
        pixels.emplace_back(w.x() * small.width(), w.y() * small.height(), w.width() * small.width(),
                            w.height() * small.height());
    const std::optional<SubjectMask> mask = SubjectBox::mask(small, pixels);
    if (!mask)
        return std::nullopt;
    // The matte keeps the mask's own resolution; later steps sample it by fractions or fit it to
    // their grid. Alpha 255 becomes 1.
    Matte out{mask->width, mask->height, std::vector<float>(mask->alpha.size())};
    for (std::size_t i = 0; i < mask->alpha.size(); ++i)
        out.values[i] = mask->alpha[i] / 255.0f;
    return out;
}

Circle safetyCircle(const QRectF& box, std::optional<double> shadowReach) {
    // For a box of 300 × 400, h is 250. No reach gives a radius of 287.5, a reach of 400 gives
    // 460, and a reach of 900 is held at the full diagonal of 500 and gives 575.
    const double h = halfDiagonal(box);
    const double q = shadowReach.value_or(0);
    return {box.center(), (1 + safetyMargin) * std::max(h, std::min(q, 2 * h))};
}

QRectF cropSquare(const Circle& circle) {
    return {circle.centre.x() - circle.radius, circle.centre.y() - circle.radius, 2 * circle.radius,
            2 * circle.radius};
}

std::optional<double> groundLevel(const LinearImage& picture, const Matte& matte, const Circle& circle) {
    if (picture.isEmpty())
        return std::nullopt;
    const double s = 400.0 / std::max(picture.width, picture.height);
    const std::optional<LinearImage> small = shrunk(picture, s, 9);
    if (!small)
        return std::nullopt;
    const double r = circle.radius;
    std::vector<double> values;
    for (int j = 0; j < small->height; ++j)
        for (int i = 0; i < small->width; ++i) {
            // Centres of the reduced pixels are carried back to the full picture, where the circle
            // is measured.
            const double px = (i + 0.5) / s, py = (j + 0.5) / s;
            const double dx = px - circle.centre.x(), dy = py - circle.centre.y();
            const double d = std::hypot(dx, dy);
            if (!(d > 0.75 * r && d < 1.4 * r))
                continue;
            // Degrees clockwise from 12 o'clock: the arguments are swapped and dy negated because
            // y runs down, so a point straight to the right gives 90.
            const double clock = std::atan2(dx, -dy) * 180 / std::numbers::pi;
            // The sector faces away from the shadow.
            double apart = std::fmod(std::abs(clock - (shadowClock * 30 - 180)), 360.0);
            // Takes the shorter way round the dial. The sector's middle is -45 degrees, so a clock
            // of 170 is first 215 apart and then 145; a point straight to the left, at -90, is 45
            // apart and counts.
            apart = std::min(apart, 360 - apart);
            if (!(apart < 60))
                continue;
            // Even a faint share of the object disqualifies a pixel, so its soft edge does not
            // colour the measure of the board.
            if (!(matte.sampled(px / picture.width, py / picture.height) < 0.05f))
                continue;
            values.push_back(small->luminance(i, j));
        }
    if (values.size() < 21)
        return std::nullopt;
    std::sort(values.begin(), values.end());
    // The middle value is little moved by a few specks or reflections; with an even count it is
    // the upper of the two middle ones.
    return values[values.size() / 2];
}

Matte corridor(const Matte& matte, const QRectF& box, int width, int height) {
    // Works on a grid of at most 256 cells on the long side; the rounding up and the floor of 1
    // keep a very narrow picture from losing a side.
    const double s = std::min(256.0 / std::max(width, height), 1.0);
    const int w = std::max(1, int(std::ceil(width * s))), h = std::max(1, int(std::ceil(height * s)));
    const Matte grid = matte.fitted(w, h);
    const double d = 2 * halfDiagonal(box);
    // In grid cells. For a picture of 4000 × 3000 and a box diagonal of 500, s is 0.064 and the
    // reach of 1500 pixels becomes 96 cells; the floor of 3 keeps a tiny object from having no
    // corridor.
    const double length = std::max(s * std::min(reach * d, 1.5 * std::max(width, height)), 3.0);
    // The shadow's direction in the picture (x right, y down): 12 o'clock is up, each hour 30 degrees.
    const double toward = (shadowClock * 30 - 90) * std::numbers::pi / 180;
    // 4.5 hours make 135 degrees, less 90 gives 45, so both components are about 0.71: right and
    // down.
    const double ux = std::cos(toward), uy = std::sin(toward);
    Matte smeared{w, h, std::vector<float>(std::size_t(w) * std::size_t(h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float most = 0;
            // Each cell looks back against the shadow's direction and keeps the strongest matte it
            // meets. Starting at t = 0 puts the object itself in the corridor, and a full 1 ends
            // the walk because nothing can exceed it.
            for (double t = 0; t <= length && most < 1; t += 0.5) {
                const double sx = x - t * ux, sy = y - t * uy;
                // A straight line that has left the grid does not come back, so the walk can stop
                // here.
                if (sx < -0.5 || sy < -0.5 || sx > w - 0.5 || sy > h - 0.5)
                    break;
                most = std::max(most, grid.sampled((sx + 0.5) / w, (sy + 0.5) / h));
            }
            smeared.values[std::size_t(y) * std::size_t(w) + std::size_t(x)] = most;
        }
    // The softening grows with the object: 15 % of the box diagonal, converted to grid cells.
    return smeared.blurred(0.15 * d * s);
}

std::optional<Matte> boardGain(const LinearImage& picture, const Matte& matte, const Matte& corridor,
                               const QRectF& box) {
    if (picture.isEmpty())
        return std::nullopt;
    const LinearImage grid = picture.reducedTo(64, 48);
    // The blur spreads the object's edge into neighbouring cells, so the test against 0.02 below
    // also drops cells just beside it.
    const Matte matteGrid = matte.fitted(128, 96).reduced(64, 48).blurred(1);
    const Matte corridorGrid = corridor.fitted(128, 96).reduced(64, 48);
    const double d = 2 * halfDiagonal(box);
    std::vector<Sample> samples;
    for (int j = 0; j < 48; ++j)
        for (int i = 0; i < 64; ++i) {
            const double x = (i + 0.5) / 64, y = (j + 0.5) / 48;
            if (matteGrid.at(i, j) >= 0.02f)
                continue;
            const double distance =
                std::hypot(x * picture.width - box.center().x(), y * picture.height - box.center().y());
            // Shadowed cells near the object would pull the fitted light down and make the gain
            // too strong. Beyond 1.1 diagonals from the box centre the corridor counts as plain
            // board again, which leaves samples on that side.
            if (corridorGrid.at(i, j) >= 0.3f && distance < 1.1 * d)
                continue;
            const double v = grid.luminance(i, j);
            if (v > 0.02)
                samples.push_back({x, y, v});
        }
    std::optional<std::array<double, 6>> fit = fitSurface(samples);
    if (!fit)
        return std::nullopt;
    // A second fit uses only the samples within 0.04 of the first surface, so marks and leftover
    // shadow lose their pull.
    std::vector<Sample> close;
    for (const Sample& sample : samples)
        if (std::abs(sample.v - surface(*fit, sample.x, sample.y)) < 0.04)
            close.push_back(sample);
    // When too few samples are left or they cannot be solved, the first fit stays in use.
    if (const auto refit = fitSurface(close))
        fit = refit;
    // Aims at 1.02, a little over white, so that small unevenness still ends white: a board at 0.6
    // gets a gain of 1.7. The floor of 0.02 limits the gain to 51 where the surface runs low or
    // negative.
    Matte gain{128, 96, std::vector<float>(128 * 96)};
    for (int l = 0; l < 96; ++l)
        for (int k = 0; k < 128; ++k)
            gain.values[std::size_t(l) * 128 + std::size_t(k)] =
                float(1.02 / std::max(surface(*fit, (k + 0.5) / 128, (l + 0.5) / 96), 0.02));
    return gain;
}

std::optional<Raised> raisedToWhite(const LinearImage& picture, const Matte& matte, const QRectF& box) {
    // The circle is taken without a shadow reach, since that can only be measured on the ground
    // this gain will lift.
    const std::optional<double> level = groundLevel(picture, matte, safetyCircle(box));
    // A level near zero would turn the constant gain below into a huge factor.
    if (!level || *level <= 0.01)
        return std::nullopt;
    Raised raised;
    raised.groundLevel = *level;
    raised.corridor = corridor(matte, box, picture.width, picture.height);
    // The fallback treats the board as evenly lit: a level of 0.5 gives 2.04 everywhere.
    raised.gain = boardGain(picture, matte, raised.corridor, box).value_or(constant(float(1.02 / *level)));
    return raised;
}

LinearImage liftedGround(LinearImage picture, const Matte& gain, const Matte& matte, double background) {
    // Each stop doubles the light; a lift too small to matter becomes exactly 1.
    const float lift = std::abs(background) < 0.0005 ? 1.0f : float(std::exp2(background));
    const int w = picture.width, h = picture.height;
    inRowBands(h, std::size_t(w), [&](int first, int last) {
        for (int y = first; y < last; ++y)
            for (int x = 0; x < w; ++x) {
                const double u = (x + 0.5) / w, v = (y + 0.5) / h;
                const float ground = 1 - matte.sampled(u, v);
                // Blends the gain by the ground's share, leaving the object at 1. At a
                // half-covered edge pixel with a gain of 2 and no lift the factor is 1.5, so no
                // hard seam appears.
                const float factor = 1 + ground * (gain.sampled(u, v) * lift - 1);
                float* p = &picture.pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
                for (int c = 0; c < 3; ++c)
                    p[c] *= factor;
            }
    });
    return picture;
}

std::optional<double> shadowReach(const LinearImage& lifted, const Matte& matte, const Matte& corridor,
                                  const QRectF& box) {
    if (lifted.isEmpty())
        return std::nullopt;
    const double s = 480.0 / std::max(lifted.width, lifted.height);
    const std::optional<LinearImage> small = shrunk(lifted, s, 9);
    if (!small)
        return std::nullopt;
    const int w = small->width, h = small->height;
    const Matte m = matte.fitted(w, h), c = corridor.fitted(w, h);
    // Measured from the box centre: 1.7 diagonals, which keeps a dark patch far off from
    // stretching the result.
    const double limit = 3.4 * halfDiagonal(box);
    // One char per pixel, because the search takes a reference to the element, which
    // std::vector<bool> would not give as a char&.
    std::vector<char> marked(std::size_t(w) * std::size_t(h), 0);
    std::deque<std::pair<int, int>> queue;
    // Every object pixel seeds the search, so only shadow connected to the object is followed.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (m.at(x, y) >= 0.5f) {
                marked[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 1;
                queue.emplace_back(x, y);
            }
    double most = 0;
    constexpr std::array<std::pair<int, int>, 4> steps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        for (const auto& [dx, dy] : steps) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                continue;
            // The search spreads over pixels off the object, inside the corridor and still darker
            // than 0.97 after the lift. A dark spot separated from the object by white ground is
            // not reached and does not count.
            char& seen = marked[std::size_t(ny) * std::size_t(w) + std::size_t(nx)];
            if (seen || !(m.at(nx, ny) < 0.5f) || !(c.at(nx, ny) > 0.5f) ||
                !(small->luminance(nx, ny) < 0.97))
                continue;
            // Divided by s, so the reach comes out in pixels of the picture passed in and not of
            // the reduced one.
            const double distance =
                std::hypot((nx + 0.5) / s - box.center().x(), (ny + 0.5) / s - box.center().y());
            if (!(distance <= limit))
                continue;
            seen = 1;
            queue.emplace_back(nx, ny);
            most = std::max(most, distance);
        }
    }
    return most > 0 ? std::optional<double>(most) : std::nullopt;
}

std::optional<Prepared> prepare(const LinearImage& picture, const Matte& matte, const QRectF& box,
                                double background) {
    if (picture.isEmpty())
        return std::nullopt;
    // Every measure works on a reduced picture; at 480 pixels on the long side the one reduction
    // serves them all, and the box and the circle are carried between the two sizes.
    const double k = std::min(480.0 / std::max(picture.width, picture.height), 1.0);
    const LinearImage small = picture.reduced(k);
    // The two factors are taken from the actual sizes, since whole-pixel sides need not match k
    // exactly.
    const double kx = double(small.width) / picture.width, ky = double(small.height) / picture.height;
    const QRectF smallBox(box.x() * kx, box.y() * ky, box.width() * kx, box.height() * ky);
    const std::optional<Raised> raised = raisedToWhite(small, matte, smallBox);
    if (!raised)
        return std::nullopt;
    // The background lift is part of the measure: a brighter ground pushes more of the shadow over
    // 0.97 and can shorten the reach. A Prepared therefore holds for one background value only.
    const LinearImage lifted = liftedGround(small, raised->gain, matte, background);
    const std::optional<double> reach = shadowReach(lifted, matte, raised->corridor, smallBox);
    // The box is the full-size one, so the reach must be too: with a width of 6000 brought to 480,
    // kx is 0.08 and a reach of 40 becomes 500.
    const Circle circle = safetyCircle(box, reach ? std::optional<double>(*reach / kx) : std::nullopt);
    return Prepared{picture.width, picture.height, matte, raised->corridor, raised->gain, circle};
}

LinearImage compose(LinearImage picture, const Prepared& prepared, double background, double object) {
    // The size is read before the picture is moved from.
    const QSize whole(picture.width, picture.height);
    return compose(std::move(picture), QPoint(0, 0), whole, prepared, background, object);
}

LinearImage compose(LinearImage part, QPoint at, QSize whole, const Prepared& prepared, double background,
                    double object) {
    const float lift = std::abs(background) < 0.0005 ? 1.0f : float(std::exp2(background));
    const float exposure = std::abs(object) < 0.0005 ? 1.0f : float(std::exp2(object));
    const int w = whole.width(), h = whole.height();
    // The circle belongs to the prepared size; carried to this picture's size.
    const double fx = prepared.width > 0 ? double(w) / prepared.width : 1;
    const double fy = prepared.height > 0 ? double(h) / prepared.height : 1;
    const double cx = prepared.circle.centre.x() * fx, cy = prepared.circle.centre.y() * fy;
    const double radius = prepared.circle.radius * fx;
    const int columns = part.width;
    inRowBands(part.height, std::size_t(columns), [&](int first, int last) {
        for (int row = first; row < last; ++row)
            for (int column = 0; column < columns; ++column) {
                // Positions count in the whole picture, so parts composed separately take the same
                // matte, gain and fade values and meet without a seam.
                const int x = at.x() + column, y = at.y() + row;
                const double u = (x + 0.5) / w, v = (y + 0.5) / h;
                const float m = prepared.matte.sampled(u, v);
                // The share forced to white whatever the photograph shows: 1 on ground outside the
                // corridor, 0 on the object and in the corridor's core.
                const float open = (1 - prepared.corridor.sampled(u, v)) * (1 - m);
                const float fade = float(ringFade(std::hypot(x + 0.5 - cx, y + 0.5 - cy), radius));
                const float groundGain = prepared.gain.sampled(u, v) * lift;
                float* p = &part.pixels[(std::size_t(row) * std::size_t(columns) + std::size_t(column)) * 3];
                for (int c = 0; c < 3; ++c) {
                    // Three blends in order: the gain on the ground, white outside the corridor,
                    // white toward the circle's edge. Off the object, a pixel of 0.3 with gain 2
                    // and corridor 0.5 is lifted to 0.6 and then 0.8; a fade of 0.5 makes it 0.9.
                    const float lifted = (1 - m) * p[c] * groundGain + m * p[c];
                    const float ground = open + (1 - open) * lifted;
                    const float faded = fade + (1 - fade) * ground;
                    // The object's exposure acts only on its own share, so changing it does not
                    // shift the ground.
                    p[c] = m * p[c] * exposure + (1 - m) * faded;
                }
            }
    });
    return part;
}

std::optional<Result> applied(const LinearImage& picture, const Matte& matte, const QRectF& box,
                              double background, double object) {
    const std::optional<Prepared> prepared = prepare(picture, matte, box, background);
    if (!prepared)
        return std::nullopt;
    return Result{compose(picture, *prepared, background, object), prepared->circle};
}

std::optional<LinearImage> apply(const LinearImage& picture, const Matte& matte, const QRectF& box,
                                 double background, double object) {
    // Not const, so that the image can be moved out instead of copied.
    std::optional<Result> result = applied(picture, matte, box, background, object);
    return result ? std::optional<LinearImage>(std::move(result->image)) : std::nullopt;
}

LinearImage exposed(LinearImage picture, const Matte& matte, double background, double object) {
    const QSize whole(picture.width, picture.height);
    return exposed(std::move(picture), QPoint(0, 0), whole, matte, background, object);
}

LinearImage exposed(LinearImage part, QPoint at, QSize whole, const Matte& matte, double background,
                    double object) {
    if (std::abs(background) < 0.0005 && std::abs(object) < 0.0005)
        return part;
    const float ground = std::abs(background) < 0.0005 ? 1.0f : float(std::exp2(background));
    const float thing = std::abs(object) < 0.0005 ? 1.0f : float(std::exp2(object));
    const int w = whole.width(), h = whole.height();
    const int columns = part.width;
    inRowBands(part.height, std::size_t(columns), [&](int first, int last) {
        for (int row = first; row < last; ++row)
            for (int column = 0; column < columns; ++column) {
                const int x = at.x() + column, y = at.y() + row;
                const float m = matte.sampled((x + 0.5) / w, (y + 0.5) / h);
                // Edge pixels get a mix of both factors: matte 0.5 with the object up one stop and
                // the ground unchanged gives 1.5.
                const float factor = m * thing + (1 - m) * ground;
                float* p = &part.pixels[(std::size_t(row) * std::size_t(columns) + std::size_t(column)) * 3];
                for (int c = 0; c < 3; ++c)
                    p[c] *= factor;
            }
    });
    return part;
}

std::optional<double> autoBackground(const LinearImage& picture, const Matte& matte, const QRectF& box) {
    if (picture.isEmpty())
        return std::nullopt;
    const double s = 480.0 / std::max(picture.width, picture.height);
    const std::optional<LinearImage> small = shrunk(picture, s, 9);
    if (!small)
        return std::nullopt;
    const double kx = double(small->width) / picture.width, ky = double(small->height) / picture.height;
    const QRectF smallBox(box.x() * kx, box.y() * ky, box.width() * kx, box.height() * ky);
    const std::optional<Raised> raised = raisedToWhite(*small, matte, smallBox);
    if (!raised)
        return std::nullopt;
    // Lifted by 0 stops, because the result is the lift still to be added.
    const LinearImage lifted = liftedGround(*small, raised->gain, Matte{}, 0);
    const int w = small->width, h = small->height;
    const Matte m = matte.fitted(w, h), c = raised->corridor.fitted(w, h);
    // The ring beside the object is 12 % of the half diagonal wide, at least 2 reduced pixels: a
    // half diagonal of 400 at s = 0.08 gives 3.84, rounded to 4.
    const int radius = int(std::lround(std::max(s * 0.12 * halfDiagonal(box), 2.0)));
    const Matte widened = m.dilated(radius);
    std::vector<double> values;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (m.at(x, y) < 0.05f && widened.at(x, y) > 0.5f && c.at(x, y) > 0.5f)
                values.push_back(lifted.luminance(x, y));
    if (values.size() < 12)
        return 0.0;
    std::sort(values.begin(), values.end());
    // The tenth percentile stands for the dark part of the shadow without hanging on its single
    // darkest pixel; of 50 values it is the sixth darkest.
    const double p = std::max(values[values.size() / 10], 0.0);
    if (p >= 0.97)
        return 0.0;
    // Brings the midpoint between p and 1 to 0.991: p = 0.5 has the midpoint 0.75 and gives about
    // 0.40 stops.
    return std::clamp(std::log2(0.991 / ((p + 1) / 2)), 0.0, 3.0);
}

std::optional<Check> check(const LinearImage& picture, const Circle& circle, double longest) {
    if (picture.isEmpty())
        return std::nullopt;
    const double s = std::min(longest / std::max(picture.width, picture.height), 1.0);
    const std::optional<LinearImage> small = shrunk(picture, s, 1);
    if (!small)
        return std::nullopt;
    const std::vector<unsigned char> bytes = small->srgb8();
    const int w = small->width, h = small->height;
    Check result;
    int outside = 0;
    // Above the largest byte value, so the first offender always sets the worst position and
    // level.
    int worstMinimum = 256;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const double dx = i + 0.5 - s * circle.centre.x(), dy = j + 0.5 - s * circle.centre.y();
            // Squared distances spare a root per pixel; a pixel exactly on the circle counts as
            // inside.
            if (!(dx * dx + dy * dy > (s * circle.radius) * (s * circle.radius)))
                continue;
            ++outside;
            const unsigned char* p = &bytes[(std::size_t(j) * std::size_t(w) + std::size_t(i)) * 3];
            // The darkest channel decides, so a tint offends too: 255, 255, 240 is judged as 240.
            const int minimum = std::min({p[0], p[1], p[2]});
            if (minimum >= whiteThreshold)
                continue;
            ++result.offenders;
            // Strictly less, so among equally dark pixels the first in row order is kept.
            if (minimum < worstMinimum) {
                worstMinimum = minimum;
                result.worst = QPointF((i + 0.5) / w, (j + 0.5) / h);
                result.worstLevel = minimum;
            }
        }
    // A circle that covers the whole picture leaves nothing outside, and the share is then 0.
    result.share = outside > 0 ? double(result.offenders) / outside : 0;
    return result;
}

} // namespace tessarin::StandardWhite
