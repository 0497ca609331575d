// Grading one 6000 × 4000 picture: the sharpness measure over the object, with the levels on top.
#include "TessarinCore/Assessment/AssessmentLevels.h"
#include "TessarinCore/Assessment/Sharpness.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace tessarin;

namespace {

constexpr int width = 6000;
constexpr int height = 4000;

// A textured object (a checkerboard of 24-pixel squares) on an even ground, with a quarter-size mask.
struct Fixture {
    std::vector<std::uint8_t> luma = std::vector<std::uint8_t>(std::size_t(width) * height, 200);
    Sharpness::Mask mask{std::vector<std::uint8_t>(std::size_t(width / 4) * (height / 4), 0), width / 4,
                         height / 4};

    Fixture() {
        for (int y = 500; y < 3500; ++y)
            for (int x = 1000; x < 5000; ++x)
                luma[std::size_t(y) * width + x] = ((x / 24 + y / 24) % 2) ? 60 : 180;
        for (int y = 125; y < 875; ++y)
            for (int x = 250; x < 1250; ++x)
                mask.alpha[std::size_t(y) * mask.width + x] = 255;
    }
};

void gradeFullPicture(benchmark::State& state) {
    static const Fixture fixture;
    for (auto _ : state) {
        const auto map = Sharpness::measure(fixture.luma, width, height, fixture.mask);
        Assessment::Input input;
        input.pxPerMm = 20;
        input.focus = Assessment::Reading<Assessment::Focus>::measured(Assessment::Focus::from(*map));
        input.clipping = Assessment::Reading<Assessment::Clipping>::measured({0, 0});
        benchmark::DoNotOptimize(Assessment::assess(input));
    }
}

} // namespace

BENCHMARK(gradeFullPicture)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
