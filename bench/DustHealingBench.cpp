// Dust healing on a 24-megapixel picture: each spot keeps only its source patch as it was before it,
// beside the earlier way, which copied the whole picture once per spot, measured in the same run for
// time and peak memory.
#include "BenchSupport.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Picture/LinearImage.h"

#include <algorithm>
#include <cmath>

using namespace tessarin;

namespace {

constexpr int width = 6000;
constexpr int height = 4000;

// Values run from 0 to 996/997. One row is 18000 floats, which is no multiple of 997, so
// neighbouring rows differ too.
LinearImage picture() {
    LinearImage made{width, height, LinearPixels(std::size_t(width) * height * 3)};
    for (std::size_t i = 0; i < made.pixels.size(); ++i)
        made.pixels[i] = float(i % 997) / 997.0f;
    return made;
}

// Each source lies 0.01 of the width, 60 pixels, to the right of its spot, whose radius is 0.004 ×
// 6000 = 24 pixels, so the two discs do not overlap. With 20 spots the centres are 270 pixels
// apart across.
std::vector<DustSpot> spots(int count) {
    std::vector<DustSpot> made;
    for (int i = 0; i < count; ++i) {
        const double x = 0.05 + 0.9 * double(i) / count, y = 0.1 + 0.8 * double(i % 7) / 7;
        made.push_back({x, y, 0.004, x + 0.01, y, 0.01, 0, 0});
    }
    return made;
}

// The earlier healing: the whole picture copied before each spot to read its source from.
LinearImage healedWithWholeCopies(LinearImage picture, const std::vector<DustSpot>& spots) {
    const int w = picture.width, h = picture.height;
    for (const DustSpot& spot : spots) {
        const double zx = spot.x * w, zy = spot.y * h;
        const double shiftX = spot.sx * w - zx, shiftY = spot.sy * h - zy;
        // The radius is a fraction of the width in both directions, which keeps the spot round.
        const double radius = spot.r * w;
        const double bias[3] = {spot.dr, spot.dg, spot.db};
        // Reading from the copy keeps pixels already healed in this spot out of its source. Taken
        // inside the loop, it still holds the results of earlier spots. One copy is 6000 × 4000 ×
        // 3 floats, about 275 MiB.
        const LinearImage before = picture;
        const int x0 = std::max(0, int(std::floor(zx - radius))),
                  x1 = std::min(w - 1, int(std::ceil(zx + radius)));
        const int y0 = std::max(0, int(std::floor(zy - radius))),
                  y1 = std::min(h - 1, int(std::ceil(zy + radius)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double d = std::hypot(x + 0.5 - zx, y + 0.5 - zy);
                // Also skips every pixel when the radius is zero, so the division below is never
                // reached with it.
                if (d >= radius)
                    continue;
                // Full weight up to 0.7 of the radius, then a linear fade to the rim: at radius 24
                // and distance 20.4 it is 3.6 / 7.2 = 0.5.
                const double weight = d <= 0.7 * radius ? 1 : (radius - d) / (0.3 * radius);
                // A source beyond the border repeats the edge pixel.
                const int sx = std::clamp(int(std::floor(x + 0.5 + shiftX)), 0, w - 1);
                const int sy = std::clamp(int(std::floor(y + 0.5 + shiftY)), 0, h - 1);
                const float* source =
                    &before.pixels[(std::size_t(sy) * std::size_t(w) + std::size_t(sx)) * 3];
                float* target = &picture.pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
                for (int c = 0; c < 3; ++c)
                    target[c] = float(weight * (source[c] + bias[c]) + (1 - weight) * target[c]);
            }
    }
    return picture;
}

template <typename Heal> void run(benchmark::State& state, Heal heal) {
    const std::vector<DustSpot> list = spots(int(state.range(0)));
    const LinearImage original = picture();
    double extraMiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Healing consumes its picture, so each round gets a fresh copy, made untimed and before
        // the starting memory is read.
        LinearImage work = original;
        bench::resetPeakResident();
        const double start = bench::residentMiB();
        state.ResumeTiming();
        LinearImage healed = heal(std::move(work), list);
        benchmark::DoNotOptimize(healed.pixels.data());
        // Keeps the largest growth of any round.
        extraMiB = std::max(extraMiB, bench::peakResidentMiB() - start);
    }
    state.counters["spots"] = double(list.size());
    state.counters["extra_peak_MiB"] = extraMiB;
}

void BM_DustHealing(benchmark::State& state) {
    run(state, [](LinearImage picture, const std::vector<DustSpot>& list) {
        return DustRemoval::heal(std::move(picture), list);
    });
}

void BM_DustHealingWholeCopyPerSpot(benchmark::State& state) {
    run(state, healedWithWholeCopies);
}

} // namespace

BENCHMARK(BM_DustHealing)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DustHealingWholeCopyPerSpot)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

TESSARIN_BENCHMARK_MAIN();
