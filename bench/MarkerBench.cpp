// Marker detection on a set of 12-megapixel photographs of a Panel 60 board under perspective,
// blur, noise and uneven light, and the whole board calibration of a 24-megapixel one. Where OpenCV's
// ArUco module is installed, its detector (DICT_4X4_50, default parameters) runs on the same pictures
// as the reference, scored by the same code: markers found, wrong ids, corner error per marker.
#include "../Tests/Support/Pictures/MarkerRendering.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Markers/ArucoDetector.h"
#include "TessarinCore/Markers/SheetCalibration.h"

#include <benchmark/benchmark.h>

#ifdef TESSARIN_BENCH_OPENCV
#include <opencv2/aruco.hpp>
#endif

#include <algorithm>
#include <fstream>
#include <string>

using namespace tessarin;

namespace {

struct View {
    double rollDeg;
    double tiltX;
    double tiltY;
    test::Blemishes blemishes;
    // Light falls from 1 at the left edge to this at the right edge.
    double lightRight;
};

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr double kPxPerMm = 4.2;

const std::vector<View>& views() {
    static const std::vector<View> all = {
        {0, 0, 0, {0.8, 2, 1}, 1},
        {8, 0.0005, -0.0003, {1.0, 4, 2}, 0.8},
        {-15, -0.0006, 0.0002, {1.5, 6, 3}, 0.7},
        {30, 0.0003, 0.0006, {0.8, 8, 4}, 0.9},
        {-5, 0.0008, 0, {2.0, 5, 5}, 0.6},
        {12, -0.0004, -0.0006, {1.2, 10, 6}, 0.75},
    };
    return all;
}

const test::Scene& scene() {
    static const test::Scene board = test::Scene::board(SheetModel::P60);
    return board;
}

Homography toPlane(const View& view) {
    return test::cameraToPlane({300, 300}, kPxPerMm, kWidth, kHeight, view.rollDeg, view.tiltX, view.tiltY);
}

GrayImage render(const View& view) {
    GrayImage picture = test::photograph(scene(), toPlane(view), kWidth, kHeight, view.blemishes);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t& p = picture.pixels[size_t(y) * kWidth + size_t(x)];
            p = std::uint8_t(std::lround(p * (1 + (view.lightRight - 1) * x / double(kWidth))));
        }
    return picture;
}

const std::vector<GrayImage>& pictures() {
    static const std::vector<GrayImage> all = [] {
        std::vector<GrayImage> out;
        for (const View& view : views())
            out.push_back(render(view));
        return out;
    }();
    return all;
}

struct Score {
    int found = 0;
    int printed = 0;
    int wrongIds = 0;
    std::vector<double> cornerErrors; // worst corner per found marker
};

void score(const View& view, const std::vector<DetectedMarker>& detected, Score& s) {
    const Homography toPicture = Geometry::invertHomography(toPlane(view));
    for (const test::PrintedMarker& printed : scene().markers) {
        ++s.printed;
        const auto match = std::find_if(detected.begin(), detected.end(),
                                        [&](const DetectedMarker& m) { return m.id == printed.id; });
        if (match == detected.end())
            continue;
        ++s.found;
        double worst = 0;
        for (int k = 0; k < 4; ++k)
            worst = std::max(worst, Geometry::pixelDistance(match->corners[size_t(k)],
                                                            Geometry::applyHomography(
                                                                toPicture, printed.cornersMm()[size_t(k)])));
        s.cornerErrors.push_back(worst);
    }
    for (const DetectedMarker& m : detected)
        if (std::none_of(scene().markers.begin(), scene().markers.end(),
                         [&](const test::PrintedMarker& p) { return p.id == m.id; }))
            ++s.wrongIds;
}

void report(benchmark::State& state, Score s) {
    std::sort(s.cornerErrors.begin(), s.cornerErrors.end());
    state.counters["found"] = s.found;
    state.counters["printed"] = s.printed;
    state.counters["wrongIds"] = s.wrongIds;
    if (!s.cornerErrors.empty()) {
        state.counters["cornerMedianPx"] = s.cornerErrors[s.cornerErrors.size() / 2];
        state.counters["cornerWorstPx"] = s.cornerErrors.back();
    }
}

void detectHere(benchmark::State& state) {
    const auto& all = pictures();
    Score s;
    for (auto _ : state) {
        s = {};
        for (size_t i = 0; i < all.size(); ++i)
            score(views()[i], ArucoDetector::detect(all[i]), s);
    }
    report(state, s);
    state.counters["perPictureMs"] = benchmark::Counter(
        double(all.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(detectHere)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

#ifdef TESSARIN_BENCH_OPENCV
std::vector<DetectedMarker> detectOpenCv(const GrayImage& picture) {
    const cv::Mat image(picture.height, picture.width, CV_8UC1,
                        const_cast<std::uint8_t*>(picture.pixels.data()));
    const cv::Ptr<cv::aruco::Dictionary> dictionary =
        cv::aruco::getPredefinedDictionary(cv::aruco::DICT_4X4_50);
    std::vector<int> ids;
    std::vector<std::vector<cv::Point2f>> corners;
    cv::aruco::detectMarkers(image, dictionary, corners, ids);
    std::vector<DetectedMarker> out;
    for (size_t i = 0; i < ids.size(); ++i) {
        DetectedMarker m;
        m.id = ids[i];
        // OpenCV's corners are pixel positions with pixel centres at whole numbers; ours at +½.
        for (size_t k = 0; k < 4; ++k)
            m.corners[k] = {corners[i][k].x + 0.5, corners[i][k].y + 0.5};
        out.push_back(m);
    }
    return out;
}

void detectOpenCvReference(benchmark::State& state) {
    const auto& all = pictures();
    Score s;
    for (auto _ : state) {
        s = {};
        for (size_t i = 0; i < all.size(); ++i)
            score(views()[i], detectOpenCv(all[i]), s);
    }
    report(state, s);
    state.counters["perPictureMs"] = benchmark::Counter(
        double(all.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(detectOpenCvReference)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
#endif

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

void calibrateBoard(benchmark::State& state) {
    static const GrayImage picture = test::photograph(
        test::Scene::board(SheetModel::P60),
        test::cameraToPlane({300, 300}, 6.2, 6000, 4000, 7, 0.00004, -0.00003), 6000, 4000, {0.8, 3, 5});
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
