// The viewfinder aids over one live-view frame of the phone's preview size, with each aid and all
// three: the model draws one of these per preview frame, so a drawing should stay well under the
// interval between frames (about 100 ms; the aim is half of it). Each figure stands beside that
// interval and beside the floor of one pass reading the frame's brightness.

#include "BenchSupport.h"
#include "TessarinCatalog/Capture/ViewfinderAids.h"

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QRadialGradient>

#include <vector>

using namespace tessarin;

namespace {

// A 1280 × 960 frame: a soft radial light, a dark object with hard edges and a burnt-out corner.
const QImage& previewFrame() {
    static const QImage frame = [] {
        QImage picture(1280, 960, QImage::Format_RGB32);
        QPainter painter(&picture);
        QRadialGradient light(QPointF(600, 420), 900);
        light.setColorAt(0, QColor(230, 228, 222));
        light.setColorAt(1, QColor(90, 88, 84));
        painter.fillRect(picture.rect(), light);
        painter.setBrush(QColor(120, 70, 40));
        painter.drawEllipse(QRectF(380, 260, 520, 420));
        painter.fillRect(QRectF(1100, 0, 180, 160), Qt::white);
        return picture;
    }();
    return frame;
}

constexpr double frameIntervalMs = 100;
constexpr double aimMs = 50;

// One pass over the frame computing each pixel's brightness: what any aid must at least do.
double lumaPassMs(const QImage& frame) {
    std::vector<float> luma(std::size_t(frame.width()) * std::size_t(frame.height()));
    return bench::bestMs(5, [&] {
        for (int y = 0; y < frame.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                luma[std::size_t(y) * std::size_t(frame.width()) + std::size_t(x)] =
                    float((0.299 * qRed(row[x]) + 0.587 * qGreen(row[x]) + 0.114 * qBlue(row[x])) / 255.0);
        }
        benchmark::DoNotOptimize(luma.data());
    });
}

void aids(benchmark::State& state, ViewfinderAids::Options options) {
    const QImage& frame = previewFrame();
    const double floorMs = lumaPassMs(frame);
    for (auto _ : state)
        benchmark::DoNotOptimize(ViewfinderAids::overlay(frame, options));
    state.SetItemsProcessed(state.iterations() * frame.width() * frame.height());
    bench::reportAnchor(state, "frame_interval_ms", frameIntervalMs);
    state.counters["aim_ms"] = aimMs;
    state.counters["luma_pass_ms"] = floorMs;
}

} // namespace

BENCHMARK_CAPTURE(aids, peaking, ViewfinderAids::Options{true, false, false})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(aids, zebra, ViewfinderAids::Options{false, true, false})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(aids, falseColour, ViewfinderAids::Options{false, false, true})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(aids, all, ViewfinderAids::Options{true, true, true})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

TESSARIN_BENCHMARK_MAIN()
