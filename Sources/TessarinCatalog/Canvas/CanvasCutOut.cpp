#include "TessarinCatalog/Canvas/CanvasCutOut.h"

#include "TessarinCatalog/ObjectPictures/Silhouette.h"
#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Text/Format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tessarin {

namespace {

// Pixels of the stored silhouette past its inset that a cut-out reaches out to: the photograph's
// soft edge beyond the object's half-ground edge.
constexpr int softEdge = 2;
// How far past that rim a part of the object thinner than the silhouette's inset (a nail's point,
// eroded away in the stored silhouette) is followed, in rims.
constexpr int thinReach = 8;
// The share of the object's own colour over the ground's that marks a pixel as wholly of the object.
constexpr double coreShare = 0.5;
// The rings past the rim the ground is seen in.
constexpr int groundRings = 3;
// The stretch of edge, in rims each way, whose ground is taken as one: short enough to follow the
// light's fall-off and a shadow's, long enough that a thin part crossing the rings is outvoted.
constexpr int stretchRims = 5;
// How many times the ground's own grain a pixel must differ from it to hold anything of the object.
constexpr double grainFactor = 3;
// The share of a stretch's ground pixels nearer its middle colour than a pixel past the rim must be
// to be followed as a thin part of the object: a grain as dark as the object (wood's late rings)
// is of the ground.
constexpr double groundSpread = 0.97;
constexpr std::uint16_t unreached = 0xffff;

// Colours in linear light, 0 … 255: a photograph mixes the object and the ground at its edge in
// light, not in its encoded levels.
using Colour = std::array<float, 3>;

float linearOf(int level) {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> made{};
        for (int v = 0; v < 256; ++v)
            made[std::size_t(v)] = float(255 * SRGB::toLinear(v));
        return made;
    }();
    return table[std::size_t(std::clamp(level, 0, 255))];
}

Colour colourOf(QRgb pixel) {
    return {linearOf(qRed(pixel)), linearOf(qGreen(pixel)), linearOf(qBlue(pixel))};
}

int levelOf(float linear) {
    return int(std::lround(SRGB::toLevel(linear / 255)));
}

float apart(const Colour& a, const Colour& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

constexpr std::pair<int, int> neighbours[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// The rectangle round the object, where all the per-pixel work is done.
class Region {
public:
    Region(const QImage& source, const QRect& rect) : source_(source), rect_(rect) {}
    int width() const { return rect_.width(); }
    int height() const { return rect_.height(); }
    std::size_t size() const { return std::size_t(width()) * std::size_t(height()); }
    std::size_t at(int x, int y) const { return std::size_t(y) * std::size_t(width()) + std::size_t(x); }
    int xOf(std::size_t i) const { return int(i % std::size_t(width())); }
    int yOf(std::size_t i) const { return int(i / std::size_t(width())); }
    Colour seen(std::size_t i) const {
        return colourOf(reinterpret_cast<const QRgb*>(
            source_.constScanLine(rect_.top() + yOf(i)))[rect_.left() + xOf(i)]);
    }
    // Calls `visit` with the index of each of the pixel's four neighbours inside the region.
    template <typename Visit> void eachNeighbour(std::size_t i, Visit visit) const {
        const int x = xOf(i), y = yOf(i);
        for (const auto& [dx, dy] : neighbours)
            if (x + dx >= 0 && y + dy >= 0 && x + dx < width() && y + dy < height())
                visit(at(x + dx, y + dy));
    }

private:
    const QImage& source_;
    QRect rect_;
};

// Steps from the pixels `starts` picks through the pixels `enters` allows, at most `limit`;
// unreached elsewhere.
template <typename Starts, typename Enters>
std::vector<std::uint16_t> stepsFrom(const Region& region, Starts starts, int limit, Enters enters) {
    std::vector<std::uint16_t> steps(region.size(), unreached);
    std::vector<std::size_t> front;
    for (std::size_t i = 0; i < region.size(); ++i)
        if (starts(i))
            steps[i] = 0;
    // Only a start with a neighbour that is none leads anywhere.
    for (std::size_t i = 0; i < region.size(); ++i) {
        bool edge = false;
        if (steps[i] == 0)
            region.eachNeighbour(i, [&](std::size_t n) { edge = edge || steps[n] != 0; });
        if (edge)
            front.push_back(i);
    }
    for (int d = 1; d <= limit && !front.empty(); ++d) {
        std::vector<std::size_t> next;
        for (std::size_t i : front)
            region.eachNeighbour(i, [&](std::size_t n) {
                if (steps[n] == unreached && enters(n)) {
                    steps[n] = std::uint16_t(std::min<int>(d, unreached - 1));
                    next.push_back(n);
                }
            });
        front = std::move(next);
    }
    return steps;
}

// The colours of a ring along the object's edge (the ground just outside it, or the object just
// within): each stretch of the ring has its middle colour, and every pixel takes that of the
// nearest stretch.
class StretchColours {
public:
    StretchColours(const Region& region, const std::vector<std::size_t>& rings, int stretch)
        : nearest_(region.size(), 0) {
        if (rings.empty()) {
            colours_.push_back({255, 255, 255});
            return;
        }
        // Rings sorted into cells a stretch wide, so the rings near each one are found quickly.
        const int cell = std::max(1, stretch);
        const int across = region.width() / cell + 1;
        std::vector<std::vector<std::size_t>> cells(std::size_t(across) *
                                                    std::size_t(region.height() / cell + 1));
        for (std::size_t k = 0; k < rings.size(); ++k)
            cells[std::size_t(region.yOf(rings[k]) / cell) * std::size_t(across) +
                  std::size_t(region.xOf(rings[k]) / cell)]
                .push_back(k);
        std::vector<Colour> seen(rings.size());
        std::transform(rings.begin(), rings.end(), seen.begin(),
                       [&](std::size_t i) { return region.seen(i); });
        colours_.resize(rings.size());
        spreads_.resize(rings.size());
        std::vector<float> grain(rings.size());
        std::array<std::vector<float>, 3> near;
        std::vector<std::size_t> nearby;
        for (std::size_t k = 0; k < rings.size(); ++k) {
            const int x = region.xOf(rings[k]), y = region.yOf(rings[k]);
            for (auto& channel : near)
                channel.clear();
            nearby.clear();
            for (int cy = std::max(0, y / cell - 1); cy <= y / cell + 1; ++cy)
                for (int cx = std::max(0, x / cell - 1); cx <= std::min(across - 1, x / cell + 1); ++cx) {
                    const std::size_t c = std::size_t(cy) * std::size_t(across) + std::size_t(cx);
                    if (c >= cells.size())
                        continue;
                    for (std::size_t other : cells[c]) {
                        const int dx = region.xOf(rings[other]) - x, dy = region.yOf(rings[other]) - y;
                        if (dx * dx + dy * dy <= stretch * stretch) {
                            nearby.push_back(other);
                            for (std::size_t ch = 0; ch < 3; ++ch)
                                near[ch].push_back(seen[other][ch]);
                        }
                    }
                }
            for (std::size_t ch = 0; ch < 3; ++ch) {
                auto middle = near[ch].begin() + std::ptrdiff_t(near[ch].size() / 2);
                std::nth_element(near[ch].begin(), middle, near[ch].end());
                colours_[k][ch] = *middle;
            }
            grain[k] = apart(seen[k], colours_[k]);
            std::vector<float>& off = near[0];
            off.clear();
            for (std::size_t other : nearby)
                off.push_back(apart(seen[other], colours_[k]));
            auto spread = off.begin() + std::ptrdiff_t(double(off.size() - 1) * groundSpread);
            std::nth_element(off.begin(), spread, off.end());
            spreads_[k] = *spread;
        }
        // The grain: how far the ground's own pixels typically lie from its middle colour.
        auto middle = grain.begin() + std::ptrdiff_t(grain.size() / 2);
        std::nth_element(grain.begin(), middle, grain.end());
        floor_ = std::max(1.0f, float(grainFactor) * 1.4826f * *middle);
        // Every pixel of the region takes the ground of the stretch nearest to it.
        std::vector<std::size_t> front = rings;
        std::vector<bool> done(region.size(), false);
        for (std::size_t k = 0; k < rings.size(); ++k) {
            nearest_[rings[k]] = std::uint32_t(k);
            done[rings[k]] = true;
        }
        while (!front.empty()) {
            std::vector<std::size_t> next;
            for (std::size_t i : front)
                region.eachNeighbour(i, [&](std::size_t n) {
                    if (!done[n]) {
                        done[n] = true;
                        nearest_[n] = nearest_[i];
                        next.push_back(n);
                    }
                });
            front = std::move(next);
        }
    }

    const Colour& at(std::size_t i) const { return colours_[nearest_[i]]; }
    // How far a pixel must lie from the ground to hold anything of the object.
    float floor() const { return floor_; }
    // How far most of the ground's own pixels lie from its colour in the pixel's stretch.
    float spread(std::size_t i) const { return spreads_.empty() ? 0 : spreads_[nearest_[i]]; }

private:
    std::vector<Colour> colours_;
    std::vector<float> spreads_;
    std::vector<std::uint32_t> nearest_;
    float floor_ = 4;
};

// How much of the object a pixel holds over the ground: its colour's place on the line from the
// ground's colour to the object's. An object of the ground's own colour is taken as held whole.
double objectShare(const Colour& seen, const Colour& object, const Colour& ground) {
    double contrast = 0, along = 0;
    for (std::size_t c = 0; c < 3; ++c) {
        const double towards = double(object[c]) - ground[c];
        contrast += towards * towards;
        along += (double(seen[c]) - ground[c]) * towards;
    }
    return contrast < 100 ? 1.0 : std::clamp(along / contrast, 0.0, 1.0);
}

} // namespace

QImage cutOut(const QImage& photograph, const QImage& silhouette, int storedWidth) {
    const QImage source = photograph.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (source.isNull() || silhouette.isNull() || storedWidth <= 0)
        return source;
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    result.setDevicePixelRatio(photograph.devicePixelRatio());
    const QImage alpha = silhouette.scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_Alpha8);
    const double perStored = double(source.width()) / storedWidth;
    const int rim = std::max(1, int(Format::jsRound((silhouetteInset + softEdge) * perStored)));
    // The band within the core's edge, where the photograph still mixes in some of the ground: drawn
    // in the object's colour from further in.
    const int band = std::max(1, int(Format::jsRound(softEdge * perStored)));
    const int reach = rim * thinReach;
    QRect bounds;
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* row = alpha.constScanLine(y);
        for (int x = 0; x < alpha.width(); ++x)
            if (row[x] >= 128)
                bounds |= QRect(x, y, 1, 1);
    }
    if (bounds.isEmpty())
        return result;
    const int margin = reach + rim * stretchRims + groundRings + 1;
    const QRect rect = bounds.adjusted(-margin, -margin, margin, margin).intersected(source.rect());
    const Region region(source, rect);
    const auto alphaAt = [&](std::size_t i) {
        return alpha.constScanLine(rect.top() + region.yOf(i))[rect.left() + region.xOf(i)];
    };
    std::vector<std::size_t> inSilhouette;
    for (std::size_t i = 0; i < region.size(); ++i)
        if (alphaAt(i) >= 128)
            inSilhouette.push_back(i);

    // The ground, from the rings just past the rim, stretch by stretch along the edge.
    const std::vector<std::uint16_t> fromSilhouette = stepsFrom(
        region, [&](std::size_t i) { return alphaAt(i) >= 128; }, margin, [](std::size_t) { return true; });
    std::vector<std::size_t> rings;
    for (std::size_t i = 0; i < region.size(); ++i)
        if (fromSilhouette[i] > rim && fromSilhouette[i] <= rim + groundRings)
            rings.push_back(i);
    const StretchColours ground(region, rings, rim * stretchRims);

    // The object's colour as a whole: the mean of the quarter of the silhouette farthest from its ground.
    std::vector<std::pair<float, std::size_t>> away;
    away.reserve(inSilhouette.size());
    for (std::size_t i : inSilhouette)
        away.push_back({apart(region.seen(i), ground.at(i)), i});
    const std::size_t farthest = std::max<std::size_t>(1, away.size() / 4);
    std::nth_element(away.begin(), away.begin() + std::ptrdiff_t(farthest - 1), away.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    Colour typical{0, 0, 0};
    for (std::size_t k = 0; k < farthest; ++k)
        for (std::size_t c = 0; c < 3; ++c)
            typical[c] += region.seen(away[k].second)[c] / float(farthest);

    // The core the cut-out grows from: what of the silhouette is clearly the object by its colour
    // (the silhouette may take in some of the ground round the object), and any paler patch of the
    // object that the ground does not reach into from outside.
    const auto outside = [&](std::size_t i) { return fromSilhouette[i] != 0; };
    // The object's colour near each stretch of its edge, seen as far within the silhouette as the
    // ground is seen outside it: the light may fall off towards an edge. Where that is hardly apart
    // from the ground (the silhouette took in some of it there), the object's colour as a whole.
    const std::vector<std::uint16_t> fromOutside =
        stepsFrom(region, outside, rim + groundRings, [&](std::size_t i) { return fromSilhouette[i] == 0; });
    std::vector<std::size_t> within;
    for (std::size_t i : inSilhouette)
        if (fromOutside[i] > rim && fromOutside[i] <= rim + groundRings)
            within.push_back(i);
    const StretchColours nearEdge(region, within, rim * stretchRims);
    const auto objectAt = [&](std::size_t i) -> const Colour& {
        const Colour& near = nearEdge.at(i);
        return within.empty() || 2 * apart(near, ground.at(i)) < apart(typical, ground.at(i)) ? typical
                                                                                              : near;
    };
    const auto groundLike = [&](std::size_t i) {
        return objectShare(region.seen(i), objectAt(i), ground.at(i)) < coreShare;
    };
    // The silhouette lies within the object by its inset: what of that is the object by its colour
    // is of the core too.
    const int inset = std::max(1, int(Format::jsRound(silhouetteInset * perStored)));
    const std::vector<std::uint16_t> open = stepsFrom(
        region, [&](std::size_t i) { return fromSilhouette[i] > inset; }, int(region.size()), groundLike);
    std::vector<bool> core(region.size(), false);
    for (std::size_t i = 0; i < region.size(); ++i)
        core[i] = fromSilhouette[i] <= inset && open[i] == unreached;
    const std::vector<std::uint16_t> depth = stepsFrom(
        region, [&](std::size_t i) { return !core[i]; }, band, [&](std::size_t i) { return bool(core[i]); });

    // Out from the core's inside, where the photograph shows the object alone, step by step: each
    // pixel takes the object's colour from the pixels a step further in, and is as opaque as its own
    // colour holds of it over the ground there. Within the rim every pixel is weighed; past it only
    // what goes on from a pixel mostly of the object, so a thin part is followed out to its end while
    // the ground and its faint shadow stay out.
    std::vector<std::uint16_t> step(region.size(), unreached), out(region.size(), 0);
    std::vector<Colour> object(region.size());
    std::vector<float> share(region.size(), 0);
    std::vector<bool> solid(region.size(), false);
    std::vector<std::size_t> front;
    for (std::size_t i = 0; i < region.size(); ++i)
        if (core[i] && depth[i] == unreached)
            front.push_back(i);
    if (front.empty())
        for (std::size_t i = 0; i < region.size(); ++i)
            if (core[i])
                front.push_back(i);
    for (std::size_t i : front) {
        step[i] = 0;
        object[i] = region.seen(i);
        share[i] = 1;
        solid[i] = true;
    }
    const auto carries = [&](std::size_t i) { return core[i] || solid[i] || out[i] <= rim; };
    // Past the rim a thin part leads straight away from the silhouette; what runs along it (a
    // grain of the ground beside the object) is not followed.
    const auto leads = [&](std::size_t inner, std::size_t i) {
        return out[inner] < rim || fromSilhouette[inner] < fromSilhouette[i];
    };
    for (int d = 1; !front.empty(); ++d) {
        std::vector<std::size_t> next;
        for (std::size_t i : front)
            region.eachNeighbour(i, [&](std::size_t n) {
                if (step[n] == unreached) {
                    step[n] = std::uint16_t(std::min<int>(d, unreached - 1));
                    next.push_back(n);
                }
            });
        for (std::size_t i : next) {
            Colour sum{0, 0, 0};
            int count = 0, fewestOut = unreached;
            region.eachNeighbour(i, [&](std::size_t inner) {
                if (step[inner] != step[i] - 1 || !carries(inner) || (!core[i] && !leads(inner, i)))
                    return;
                for (std::size_t c = 0; c < 3; ++c)
                    sum[c] += object[inner][c];
                ++count;
                fewestOut = std::min<int>(fewestOut, core[inner] ? 0 : out[inner]);
            });
            if (!count || (!core[i] && fewestOut + 1 > reach)) {
                step[i] = unreached;
                continue;
            }
            out[i] = core[i] ? 0 : std::uint16_t(fewestOut + 1);
            object[i] = {sum[0] / float(count), sum[1] / float(count), sum[2] / float(count)};
            // The core is the object up to where it holds half the ground, wholly opaque: an edge the
            // light falls off towards is no mixing with the ground.
            const Colour seen = region.seen(i);
            const float off = apart(seen, ground.at(i));
            if (core[i])
                share[i] = 1;
            else if (off < ground.floor() || (out[i] > rim && off <= ground.spread(i)))
                share[i] = 0;
            else
                share[i] = float(objectShare(seen, object[i], ground.at(i)));
            solid[i] = share[i] >= coreShare;
        }
        std::erase_if(next, [&](std::size_t i) { return step[i] == unreached || !carries(i); });
        front = std::move(next);
    }

    for (std::size_t i = 0; i < region.size(); ++i) {
        if (step[i] == unreached || share[i] <= 0)
            continue;
        const int x = rect.left() + region.xOf(i), y = rect.top() + region.yOf(i);
        QRgb& pixel = reinterpret_cast<QRgb*>(result.scanLine(y))[x];
        // Inside, the photograph as seen; nearer the edge, where it mixes the object with the ground,
        // the object's colour alone.
        if (step[i] == 0) {
            pixel = reinterpret_cast<const QRgb*>(source.constScanLine(y))[x];
            continue;
        }
        const int a = int(std::lround(255 * share[i]));
        const Colour& c = object[i];
        pixel = qRgba(levelOf(c[0]) * a / 255, levelOf(c[1]) * a / 255, levelOf(c[2]) * a / 255, a);
    }
    return result;
}

} // namespace tessarin
