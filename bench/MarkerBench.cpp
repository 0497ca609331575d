// Marker detection on a set of 12-megapixel photographs of a Panel 60 board under perspective,
// blur, noise and uneven light, and the whole board calibration of a 24-megapixel one. Where OpenCV's
// ArUco module is installed, its detector (DICT_4X4_50, default parameters) runs on the same pictures
// as the reference, scored by the same code: markers found, wrong ids, corner error per marker.
// The same photographs read from JPEG files time the whole reading, decoding included, beside
// OpenCV reading the files as grey and detecting in the same run.
#include "../Tests/Support/Pictures/MarkerRendering.h"
#include "BenchSupport.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Markers/ArucoDetector.h"
#include "TessarinCore/Markers/SheetCalibration.h"
#include "TessarinCore/Picture/JpegLuma.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"

#include <benchmark/benchmark.h>

#ifdef TESSARIN_BENCH_OPENCV
#include <opencv2/aruco.hpp>
#include <opencv2/imgcodecs.hpp>
#endif

#include <QImage>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>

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

// The photographs as a camera writes them: colour JPEGs at quality 92.
const std::vector<QString>& jpegFiles() {
    static QTemporaryDir folder;
    static const std::vector<QString> all = [] {
        std::vector<QString> out;
        for (size_t i = 0; i < pictures().size(); ++i) {
            const GrayImage& grey = pictures()[i];
            const QImage picture =
                QImage(grey.pixels.data(), grey.width, grey.height, grey.width, QImage::Format_Grayscale8)
                    .convertToFormat(QImage::Format_RGB888);
            out.push_back(folder.filePath(QStringLiteral("view-%1.jpg").arg(i)));
            picture.save(out.back(), "JPEG", 92);
        }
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

// Where a printed corner lies in the detector's pixels: the photographs draw pixel (x, y) over the
// square from (x, y) to (x + 1, y + 1), while a picture's pixel centres lie on whole numbers, so every
// point of the truth lies half a pixel further along both axes than the detector places it.
Point truthPx(const Homography& toPicture, Point mm) {
    const Point drawn = Geometry::applyHomography(toPicture, mm);
    return {drawn.x - 0.5, drawn.y - 0.5};
}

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
            worst =
                std::max(worst, Geometry::pixelDistance(match->corners[size_t(k)],
                                                        truthPx(toPicture, printed.cornersMm()[size_t(k)])));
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

#ifdef TESSARIN_BENCH_OPENCV
// OpenCV's detector leaves over a gigabyte freed but still held in the allocator's arenas, in pieces
// under the mmap threshold between live ones, so the arenas cannot shrink. The program never runs
// it: each reference hands that memory back, so that a later peak is the program's own.
void returnWhatOpenCvFreed() {
    malloc_trim(0);
}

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

// OpenCV's reading of a file: decoded as grey, then detected.
std::vector<DetectedMarker> readOpenCv(const QString& path) {
    const cv::Mat image = cv::imread(path.toStdString(), cv::IMREAD_GRAYSCALE);
    return detectOpenCv(
        GrayImage(image.cols, image.rows, std::vector<std::uint8_t>(image.data, image.data + image.total())));
}
#endif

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
#ifdef TESSARIN_BENCH_OPENCV
    const double openCvMs = bench::bestMs(2, [&] {
        for (const GrayImage& picture : all)
            detectOpenCv(picture);
    });
    returnWhatOpenCvFreed();
    bench::reportAnchor(state, "opencv_detect_ms", openCvMs / double(all.size()), double(all.size()));
#endif
}
BENCHMARK(detectHere)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

#ifdef TESSARIN_BENCH_OPENCV
void detectOpenCvReference(benchmark::State& state) {
    const auto& all = pictures();
    Score s;
    for (auto _ : state) {
        s = {};
        for (size_t i = 0; i < all.size(); ++i)
            score(views()[i], detectOpenCv(all[i]), s);
    }
    returnWhatOpenCvFreed();
    report(state, s);
    state.counters["perPictureMs"] = benchmark::Counter(
        double(all.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(detectOpenCvReference)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
#endif

// Reads the markers of each JPEG file as a library object's board is read: from the file's luma.
void readFromJpeg(benchmark::State& state) {
    const auto& files = jpegFiles();
    const auto read = [&](Score& s) {
        for (size_t i = 0; i < files.size(); ++i)
            score(views()[i], ArucoDetector::detect(*jpegLuma(files[i])), s);
    };
    Score s;
    for (auto _ : state) {
        s = {};
        read(s);
    }
    report(state, s);
    state.counters["perPictureMs"] = benchmark::Counter(
        double(files.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
#ifdef TESSARIN_BENCH_OPENCV
    const double openCvMs = bench::bestMs(2, [&] {
        for (const QString& file : files)
            readOpenCv(file);
    });
    returnWhatOpenCvFreed();
    bench::reportAnchor(state, "opencv_read_ms", openCvMs / double(files.size()), double(files.size()));
#endif
}
BENCHMARK(readFromJpeg)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The same files decoded in colour, weighed to grey and detected: the reading before the luma read.
void readFromJpegInColour(benchmark::State& state) {
    const auto& files = jpegFiles();
    Score s;
    for (auto _ : state) {
        s = {};
        for (size_t i = 0; i < files.size(); ++i) {
            const Picture picture = decodedPicture(files[i]);
            const std::vector<std::uint8_t> rgb = picture.srgb8Pixels();
            score(views()[i],
                  ArucoDetector::detect(*GrayImage::fromRgb(picture.width(), picture.height(), rgb.data(),
                                                            std::ptrdiff_t(picture.width()) * 3, 3)),
                  s);
        }
    }
    report(state, s);
    state.counters["perPictureMs"] = benchmark::Counter(
        double(files.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(readFromJpegInColour)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

#ifdef TESSARIN_BENCH_OPENCV
void readFromJpegOpenCvReference(benchmark::State& state) {
    const auto& files = jpegFiles();
    Score s;
    for (auto _ : state) {
        s = {};
        for (size_t i = 0; i < files.size(); ++i)
            score(views()[i], readOpenCv(files[i]), s);
    }
    returnWhatOpenCvFreed();
    report(state, s);
    state.counters["perPictureMs"] = benchmark::Counter(
        double(files.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(readFromJpegOpenCvReference)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
#endif

void calibrateBoard(benchmark::State& state) {
    static const GrayImage picture = test::photograph(
        test::Scene::board(SheetModel::P60),
        test::cameraToPlane({300, 300}, 6.2, 6000, 4000, 7, 0.00004, -0.00003), 6000, 4000, {0.8, 3, 5});
    bench::resetPeakResident();
    const double residentBefore = bench::residentMiB();
    bool calibrated = false;
    for (auto _ : state)
        calibrated = std::holds_alternative<RectifyRecipe>(SheetCalibration::calibrate(picture));
    state.counters["calibrated"] = calibrated;
    state.counters["peakRssMB"] = bench::peakResidentMiB();
    state.counters["rssBeforeMB"] = residentBefore;
    state.counters["aim_MB"] = 512;
}
BENCHMARK(calibrateBoard)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

TESSARIN_BENCHMARK_MAIN()
