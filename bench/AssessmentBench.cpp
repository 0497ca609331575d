// Grading one 6000 × 4000 picture: the sharpness measure over the object, with the levels on top,
// and the clipping count on the developed picture brought down to 2400 pixels. Beside each, libvips
// doing the like on the same pixels: the variance of the Laplacian, and a reduction and histogram.
// Then the focus reading and the chart search from a 6000 × 4000 photograph file, each with the most
// resident memory it took.
#include "BenchSupport.h"
#include "TessarinCatalog/Assessment/AssessmentReading.h"
#include "TessarinCatalog/Assessment/ReadingsMeasure.h"
#include "TessarinCore/Assessment/AssessmentLevels.h"
#include "TessarinCore/Assessment/Sharpness.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/ChartReader.h"
#include "TessarinCore/Picture/Histogram.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Matte.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cmath>

using namespace tessarin;

namespace {

// The pictures, the quarter-size mask and the libvips anchors all take their size from these two,
// but the object's bounds below are written out as plain numbers and must be changed along with
// them. Both divide evenly by 4, so the mask is exactly 1500 × 1000.
constexpr int width = 6000;
constexpr int height = 4000;

// A textured object (a checkerboard of 24-pixel squares) on an even ground, with a quarter-size mask.
struct Fixture {
    std::vector<std::uint8_t> luma = std::vector<std::uint8_t>(std::size_t(width) * height, 200);
    Sharpness::Mask mask{std::vector<std::uint8_t>(std::size_t(width / 4) * (height / 4), 0), width / 4,
                         height / 4};

    Fixture() {
        // Squares are counted from the picture's corner, not the object's, so those on its border
        // are cut: column 1000 is 16 pixels into square 41, which leaves 8 of its 24. At (1000,
        // 500) the sum 41 + 20 is odd, giving 60.
        for (int y = 500; y < 3500; ++y)
            for (int x = 1000; x < 5000; ++x)
                luma[std::size_t(y) * width + x] = ((x / 24 + y / 24) % 2) ? 60 : 180;
        // The object's bounds divided by 4 (500 to 125, 5000 to 1250), so that the mask covers
        // exactly the checkerboard.
        for (int y = 125; y < 875; ++y)
            for (int x = 250; x < 1250; ++x)
                mask.alpha[std::size_t(y) * mask.width + x] = 255;
    }
};

void gradeFullPicture(benchmark::State& state) {
    // Static, so it is filled once however often the library calls this function, and the anchor's
    // lambda can use it without a capture.
    static const Fixture fixture;
    for (auto _ : state) {
        const auto map = Sharpness::measure(fixture.luma, width, height, fixture.mask);
        Assessment::Input input;
        input.pxPerMm = 20;
        input.focus = Assessment::Reading<Assessment::Focus>::measured(Assessment::Focus::from(*map));
        // A fixed reading: no clipping is counted in this loop, so its time is the sharpness
        // measure and the assessment.
        input.clipping = Assessment::Reading<Assessment::Clipping>::measured({0, 0});
        benchmark::DoNotOptimize(Assessment::assess(input));
    }
    detail::ensureVips();
    const double vipsMs = bench::bestMs(3, [] {
        const vips::VImage luma =
            vips::VImage::new_from_memory(const_cast<std::uint8_t*>(fixture.luma.data()), fixture.luma.size(),
                                          width, height, 1, VIPS_FORMAT_UCHAR);
        // The weights sum to zero, so the inside of an even square gives 0 and only borders
        // between squares answer.
        const vips::VImage laplacian =
            vips::VImage::new_matrixv(3, 3, 0.0, 1.0, 0.0, 1.0, -4.0, 1.0, 0.0, 1.0, 0.0);
        // Images in libvips are evaluated on demand: asking for the deviation is what drives the
        // convolution over all the pixels.
        benchmark::DoNotOptimize(
            luma.conv(laplacian, vips::VImage::option()->set("precision", VIPS_PRECISION_INTEGER)).deviate());
    });
    bench::reportAnchor(state, "vips_laplacian_ms", vipsMs);
}

void clippingOfTheShownPicture(benchmark::State& state) {
    // Three interleaved floats a pixel, 288 MB in all, built before the timed loop. The bright
    // squares lie above 1.0.
    static const LinearImage developed = [] {
        LinearImage picture{width, height, LinearPixels(std::size_t(width) * height * 3, 0.6f)};
        for (int y = 500; y < 3500; ++y)
            for (int x = 1000; x < 5000; ++x)
                for (int c = 0; c < 3; ++c)
                    picture.pixels[(std::size_t(y) * width + x) * 3 + c] =
                        ((x / 24 + y / 24) % 2) ? 0.05f : 1.2f;
        return picture;
    }();
    // The same object on a 1600-pixel matte: 4000 × 1600 / 6000 rounds to 1067, and the bounds
    // scale alike (500 to 133, 5000 to 1333).
    static const Matte matte = [] {
        Matte m{1600, 1067, std::vector<float>(std::size_t(1600) * 1067, 0.0f)};
        for (int y = 133; y < 933; ++y)
            for (int x = 267; x < 1333; ++x)
                m.values[std::size_t(y) * 1600 + x] = 1;
        return m;
    }();
    for (auto _ : state) {
        const Picture shown = CalibratedDevelop::bitmap(developed, 2400);
        // The mask takes its size from the bitmap just made, so the two match pixel for pixel.
        // Making it is part of the timed work.
        const Sharpness::Mask inside = maskBytes(matte, shown.width(), shown.height())->takenIn(3);
        benchmark::DoNotOptimize(histogram(shown, AlphaMask{inside.width, inside.height, inside.alpha}));
    }
    detail::ensureVips();
    const double vipsMs = bench::bestMs(3, [] {
        const vips::VImage linear = vips::VImage::new_from_memory(const_cast<float*>(developed.pixels.data()),
                                                                  developed.pixels.size() * sizeof(float),
                                                                  width, height, 3, VIPS_FORMAT_FLOAT);
        // The 2400.0 keeps the scale at 0.4, where whole-number division would give 0. Times 255,
        // 0.6 becomes 153, while 1.2 becomes 306 and is clipped to 255 by the cast. No mask is
        // applied here.
        benchmark::DoNotOptimize(
            linear.resize(2400.0 / width).linear(255.0, 0.0).cast(VIPS_FORMAT_UCHAR).hist_find().avg());
    });
    bench::reportAnchor(state, "vips_resize_histogram_ms", vipsMs);
}

// The fixture's object as a photograph file, saved once.
const QString& photographFile() {
    // Declared before the path so that the folder exists when the file is saved. It stays until
    // the program ends, and the file goes with it.
    static QTemporaryDir dir;
    static const QString path = [] {
        static const Fixture fixture;
        detail::ensureVips();
        const QString file = dir.filePath(QStringLiteral("object.jpg"));
        const vips::VImage luma =
            vips::VImage::new_from_memory(const_cast<std::uint8_t*>(fixture.luma.data()), fixture.luma.size(),
                                          width, height, 1, VIPS_FORMAT_UCHAR);
        // The grey plane is used for all three bands. The copy changes only how the bands are
        // labelled, not their values.
        luma.bandjoin({luma, luma})
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
            .jpegsave(file.toUtf8().constData(), vips::VImage::option()->set("Q", 92));
        return file;
    }();
    return path;
}

// The peak resident memory a reading took above what the program held before it, MiB.
template <typename Reading> void reportPeak(benchmark::State& state, Reading&& reading) {
    // The order matters: freed memory still held would raise the starting figure and could be used
    // again without showing in the peak. The reset then drops the old high-water mark before the
    // start is read.
    tessarin::releaseFreedMemory();
    bench::resetPeakResident();
    const double before = bench::residentMiB();
    reading();
    state.counters["rss_peak_above_start_mib"] = bench::peakResidentMiB() - before;
}

void focusReadingOfAPhotograph(benchmark::State& state) {
    AssessmentSource source;
    source.path = photographFile();
    Matte matte{1600, 1067, std::vector<float>(std::size_t(1600) * 1067, 0.0f)};
    for (int y = 133; y < 933; ++y)
        for (int x = 267; x < 1333; ++x)
            matte.values[std::size_t(y) * 1600 + x] = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(measureFocus(source, matte));
    // One more reading after the timed loop, so that the memory bookkeeping stays out of the
    // times.
    reportPeak(state, [&] { benchmark::DoNotOptimize(measureFocus(source, matte)); });
}

void chartSearchOfAPhotograph(benchmark::State& state) {
    const QString& path = photographFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(ChartReader::read(path));
    reportPeak(state, [&] { benchmark::DoNotOptimize(ChartReader::read(path)); });
}

} // namespace

// Benchmarks run in the order registered, so both file readings take their memory figures before
// the large linear picture below is built.
BENCHMARK(focusReadingOfAPhotograph)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(chartSearchOfAPhotograph)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// Real time is needed for the ratio too: the anchor is measured by wall clock, and the library
// divides by whichever clock is chosen here. An iteration of 60 ms beside an anchor of 20 ms
// prints 3.
BENCHMARK(clippingOfTheShownPicture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(gradeFullPicture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
