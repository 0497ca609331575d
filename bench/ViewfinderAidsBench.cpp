// The viewfinder aids over one live-view frame of the phone's preview size, with each aid and all
// three: the model draws one of these per preview frame, so a drawing should stay well under the
// interval between frames (about 100 ms).

#include "TessarinCatalog/Capture/ViewfinderAids.h"

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QRadialGradient>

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

void aids(benchmark::State& state, ViewfinderAids::Options options) {
    const QImage& frame = previewFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(ViewfinderAids::overlay(frame, options));
    state.SetItemsProcessed(state.iterations() * frame.width() * frame.height());
}

} // namespace

BENCHMARK_CAPTURE(aids, peaking, ViewfinderAids::Options{true, false, false})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(aids, zebra, ViewfinderAids::Options{false, true, false})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(aids, falseColour, ViewfinderAids::Options{false, false, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(aids, all, ViewfinderAids::Options{true, true, true})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
