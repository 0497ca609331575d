// Marker detection on a 24-megapixel photograph of a Panel 60 board under perspective, and the
// whole board calibration of the same picture. Reports the peak resident memory of the process.
#include "../Tests/TessarinCoreTests/MarkerRendering.h"
#include "TessarinCore/Markers/ArucoDetector.h"
#include "TessarinCore/Markers/SheetCalibration.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

using namespace tessarin;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const GrayImage& boardPhotograph() {
    static const GrayImage picture =
        test::photograph(test::Scene::board(SheetModel::P60),
                         test::cameraToPlane({300, 300}, 6.2, kWidth, kHeight, 7, 0.00004, -0.00003), kWidth,
                         kHeight, {0.8, 3, 5});
    return picture;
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

// Starts a new peak at the present resident size.
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void detectBoardMarkers(benchmark::State& state) {
    const GrayImage& picture = boardPhotograph();
    resetPeakResident();
    const double before = peakResidentMb();
    size_t found = 0;
    for (auto _ : state)
        found = ArucoDetector::detect(picture).size();
    state.counters["markers"] = double(found);
    state.counters["pictureMB"] = double(picture.pixels.size()) / (1024.0 * 1024.0);
    state.counters["peakRssMB"] = peakResidentMb();
    state.counters["rssBeforeMB"] = before;
}
BENCHMARK(detectBoardMarkers)->Unit(benchmark::kMillisecond)->Iterations(3);

void calibrateBoard(benchmark::State& state) {
    const GrayImage& picture = boardPhotograph();
    resetPeakResident();
    bool calibrated = false;
    for (auto _ : state)
        calibrated = std::holds_alternative<RectifyRecipe>(SheetCalibration::calibrate(picture));
    state.counters["calibrated"] = calibrated;
    state.counters["peakRssMB"] = peakResidentMb();
}
BENCHMARK(calibrateBoard)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
