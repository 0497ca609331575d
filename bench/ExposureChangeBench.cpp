// One change of the exposure slider on a 6000 × 4000 photograph: the look applied to the cached
// development of the Exposure stage (0.35 scale) and brought to the stage's picture; and the quick
// first showing the stage gets before that, from the cached development brought down to 1200 pixels.
// Both follow the slider, so each is set beside one 60 Hz frame.
#include "BenchSupport.h"

#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureImage.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

using namespace tessarin;

namespace {

constexpr double frameBudgetMs = 1000.0 / 60;

QTemporaryDir& exposureFolder() {
    static QTemporaryDir dir;
    return dir;
}

// A 6000 × 4000 JPEG with gradients and fine noise, so that it decodes like a photograph.
const QString& exposureJpeg() {
    static const QString path = [] {
        detail::ensureVips();
        const QString file = exposureFolder().filePath("camera.jpg");
        const vips::VImage xy = vips::VImage::xyz(6000, 4000);
        const vips::VImage ramp = (xy[0] * 0.03 + xy[1] * 0.02).cast(VIPS_FORMAT_FLOAT);
        const vips::VImage noise =
            vips::VImage::gaussnoise(6000, 4000, vips::VImage::option()->set("sigma", 18));
        const vips::VImage rgb =
            vips::VImage::bandjoin({ramp + noise, ramp * 0.7 + noise + 40, ramp * 0.4 + noise + 90});
        rgb.cast(VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
            .write_to_file((file.toStdString() + "[Q=92]").c_str());
        return file;
    }();
    return path;
}

void BM_ExposureChangeToStagePicture(benchmark::State& state) {
    DevelopCache cache(2400);
    CalibratedDevelop::Development development;
    development.original = exposureJpeg();
    development.scale = 0.35f;
    development.cache = &cache;
    // The decode is cached by the first development, as the stage's first picture does.
    benchmark::DoNotOptimize(CalibratedDevelop::developed(development));
    double exposure = 0;
    for (auto _ : state) {
        exposure = exposure > 1 ? 0 : exposure + 0.05;
        development.presentation.exposure = exposure;
        const auto developed = CalibratedDevelop::developed(development);
        const QImage shown = toImage(CalibratedDevelop::bitmap(developed->image, cache.longest()));
        benchmark::DoNotOptimize(shown.constBits());
    }
    bench::reportAnchor(state, "frame_budget_ms", frameBudgetMs);
}
BENCHMARK(BM_ExposureChangeToStagePicture)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_ExposureChangeToQuickStagePicture(benchmark::State& state) {
    DevelopCache cache(2400);
    CalibratedDevelop::Development development;
    development.original = exposureJpeg();
    development.scale = 0.35f;
    development.cache = &cache;
    development.quickLongest = 1200;
    // The decode and its reduction are cached by the first showing.
    benchmark::DoNotOptimize(CalibratedDevelop::developed(development));
    double exposure = 0;
    for (auto _ : state) {
        exposure = exposure > 1 ? 0 : exposure + 0.05;
        development.presentation.exposure = exposure;
        const auto developed = CalibratedDevelop::developed(development);
        const QImage shown = toImage(CalibratedDevelop::bitmap(developed->image, cache.longest()));
        benchmark::DoNotOptimize(shown.constBits());
    }
    bench::reportAnchor(state, "frame_budget_ms", frameBudgetMs);
}
BENCHMARK(BM_ExposureChangeToQuickStagePicture)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
