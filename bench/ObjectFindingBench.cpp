// Object finding on a 24-megapixel photograph beside the board reading of the same photograph, in
// one run: a bone with a soft shadow on Panel 40 with a colour chart beside it, tilted 4 %, under
// warm, uneven light with noise, at 8.8 px per mm. Also the chart search the catalogue hands in,
// and the search on the 2000-pixel preview the catalogue really runs it on. Beside each, libvips
// finding the edges of the same picture (grey, then Canny), the least pass a finder makes over it.
#include "../Tests/Support/Pictures/SyntheticPhotographs.h"
#include "BenchSupport.h"
#include "TessarinCore/Chart/ChartReader.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Geometry/Outline.h"
#include "TessarinCore/Markers/SheetCalibration.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/VipsSupport.h"
#include "TessarinCore/Scale/ObjectFinder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

using namespace tessarin;

namespace {

test::Synthetic::Photograph photograph(int width, int height) {
    test::Synthetic::Shot shot = test::Synthetic::standardSet()[4];
    // The whole board and the chart in a 3 : 2 frame: the chart beside the board, where the frame
    // has room for all of it (below the board it would be cut off by the frame's edge).
    shot.pxPerMm = 8.8 * width / 6000;
    shot.viewCentreMm = {0, 10};
    shot.chartAtMm = Point{225, -30};
    shot.width = width;
    shot.height = height;
    shot.blurPx *= 2;
    shot.detail = width > 3000 ? 0.5 : 1.1;
    return test::Synthetic::take(shot);
}

const test::Synthetic::Photograph& full() {
    static const test::Synthetic::Photograph photo = photograph(6000, 4000);
    return photo;
}

const test::Synthetic::Photograph& preview() {
    static const test::Synthetic::Photograph photo = photograph(2000, 1333);
    return photo;
}

Picture pictureOf(const QImage& image) {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < image.height(); ++y)
        bytes.insert(bytes.end(), image.constScanLine(y), image.constScanLine(y) + 3 * image.width());
    return Picture::fromSrgb8(image.width(), image.height(), bytes.data());
}

// Peak resident memory since the last reset (VmHWM), megabytes.
double peakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void reportEdgesAnchor(benchmark::State& state, const QImage& image) {
    detail::ensureVips();
    const double vipsMs = bench::bestMs(3, [&] {
        const vips::VImage rgb =
            vips::VImage::new_from_memory(const_cast<uchar*>(image.constBits()), size_t(image.sizeInBytes()),
                                          image.width(), image.height(), 3, VIPS_FORMAT_UCHAR)
                .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        benchmark::DoNotOptimize(rgb.colourspace(VIPS_INTERPRETATION_B_W).canny().avg());
    });
    bench::reportAnchor(state, "vips_canny_ms", vipsMs);
}

std::optional<RectifyRecipe> readBoard(const QImage& image) {
    const std::optional<GrayImage> gray =
        GrayImage::fromRgb(image.width(), image.height(), image.constBits(), image.bytesPerLine(), 3);
    if (!gray)
        return std::nullopt;
    const SheetCalibration::Outcome outcome = SheetCalibration::calibrate(*gray);
    if (const auto* recipe = std::get_if<RectifyRecipe>(&outcome))
        return *recipe;
    return std::nullopt;
}

void readBoard24MP(benchmark::State& state) {
    const QImage& image = full().image;
    resetPeakResident();
    bool read = false;
    for (auto _ : state)
        read = readBoard(image).has_value();
    state.counters["calibrated"] = read;
    state.counters["peakRssMB"] = peakResidentMb();
    reportEdgesAnchor(state, image);
}
BENCHMARK(readBoard24MP)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void find(benchmark::State& state, const test::Synthetic::Photograph& photo) {
    const Picture picture = pictureOf(photo.image);
    const std::optional<RectifyRecipe> board = readBoard(photo.image);
    const KnownThings known =
        board ? knownFrom(*board, picture.width(), picture.height(), picture.width(), picture.height())
              : KnownThings();
    resetPeakResident();
    std::optional<SubjectMask> mask;
    for (auto _ : state)
        mask = SubjectBox::mask(picture, known);
    state.counters["found"] = mask.has_value();
    if (mask) {
        const std::vector<Point> onPlane =
            Geometry::applyHomographyAll(photo.toPlane, Outline::hull(SubjectBox::edgePoints(*mask)));
        state.counters["lengthErrorPct"] = 100 * (Outline::size(onPlane)->length / photo.lengthMm - 1);
    }
    state.counters["peakRssMB"] = peakResidentMb();
    reportEdgesAnchor(state, photo.image);
}

void findObject24MP(benchmark::State& state) {
    find(state, full());
}
BENCHMARK(findObject24MP)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void findChart24MP(benchmark::State& state) {
    const Picture picture = pictureOf(full().image);
    bool found = false;
    for (auto _ : state)
        found = !ChartReader::outline(picture).empty();
    state.counters["found"] = found;
    if (!found)
        state.SkipWithError("the chart in the picture was not found");
    reportEdgesAnchor(state, full().image);
}
BENCHMARK(findChart24MP)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void findObjectPreview(benchmark::State& state) {
    find(state, preview());
}
BENCHMARK(findObjectPreview)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
