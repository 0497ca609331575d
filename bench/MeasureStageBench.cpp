// Paints one frame of the measure stage over a 24-megapixel preview (6000 × 4000), fitted and at
// 1:1, with the box, a scale, a measurement and the rulers drawn over it.
#include "BenchSupport.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Measure/MeasureStage.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <algorithm>

using namespace tessarin;

namespace {

// A frame at 60 Hz: panning and zooming the stage must fit in it.
constexpr double frameBudgetMs = 1000.0 / 60;
constexpr int pictureWidth = 6000;
constexpr int pictureHeight = 4000;
const QSize stageSize(1100, 860);

// Members are built in this order and destroyed in reverse: the library and the settings file need
// the folder's path, the model is made from both, and the stage refers to the model. Moving a
// member up or down can leave one using something already gone.
struct StageBench {
    QTemporaryDir folder;
    std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(folder.path() + "/Library", true);
    // Settings go to a file in the temporary folder, so a run neither reads nor changes the user's
    // own.
    UserDefaults defaults{folder.path() + "/defaults.ini"};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MeasureStage> stage;
    QImage canvas{stageSize, QImage::Format_ARGB32_Premultiplied};
    qint64 id = 0;

    StageBench() {
        QImage photo(pictureWidth, pictureHeight, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient ground(0, 0, pictureWidth, pictureHeight);
        ground.setColorAt(0, QColor(236, 232, 226));
        ground.setColorAt(1, QColor(214, 210, 204));
        painter.fillRect(photo.rect(), ground);
        painter.setBrush(QColor(140, 86, 58));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(2000, 1400, 2000, 1200));
        painter.end();
        // QImage::save makes no folders and reports failure only by its return value, so the
        // folder must exist first.
        QDir(library->root()).mkpath(QStringLiteral("derivatives"));
        photo.save(library->root() + QStringLiteral("/derivatives/bench_preview.jpg"), "JPEG", 90);
        library->catalog().writer().write([&](Connection& db) {
            db.execute(QStringLiteral(
                "INSERT INTO objects (uid, sha256, original_path, filename, created_at) "
                "VALUES ('u', 's', '/nowhere/bench.jpg', 'bench.jpg', '2024-01-01 00:00:00')"));
            // Read straight after the first insert, since the next insert would change the last
            // row id.
            id = db.lastInsertRowId();
            db.execute(QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', "
                                      "'derivatives/bench_preview.jpg')"),
                       {id});
        });
        const Catalog& catalog = library->catalog();
        // The same rectangle the ellipse was painted in, so the box fits the object exactly. The
        // box, scale and measurement are stored before the model is made and the object opened.
        saveBox(catalog, id, PixelBox{2000, 1400, 2000, 1200}, std::nullopt);
        saveCalibration(catalog, id, 1000, 50, std::nullopt, QStringLiteral("segment"), true);
        saveMeasurement(catalog, id, QStringLiteral("linear"), {{2100, 2000}, {3900, 2050}});
        model = makeAppModel(library, defaults);
        model->part<SortModel>().setOpenObject(id);
        model->part<MeasureModel>().setShowRuler(true);
        stage = std::make_unique<MeasureStage>(*model, id, ViewEnv{});
        stage->resize(stageSize);
        stage->show();
        // Waits at most two minutes for tasks in the global pool; the event pass after it delivers
        // what they queued for this thread. The paint that follows keeps first-frame costs out of
        // the timings.
        QThreadPool::globalInstance()->waitForDone(120000);
        QCoreApplication::processEvents();
        paint();
    }

    // Renders synchronously into one reused canvas, so a frame pays neither for an allocation nor
    // for waiting on a window repaint.
    void paint() { stage->render(&canvas); }

    // The zoom at which one preview pixel is one stage point.
    double oneToOne() const {
        // The fitted scale, with 48 points kept free each way: min(812 / 4000, 1052 / 6000) =
        // 0.1753, so the width decides and 1:1 is a zoom of about 5.70.
        const double base =
            std::min((stageSize.height() - 48.0) / pictureHeight, (stageSize.width() - 48.0) / pictureWidth);
        return 1 / base;
    }
};

std::unique_ptr<StageBench> shared; // made on first use, ended before the application

// The benchmarks share one stage, so whatever one leaves set in the model is still set for the
// next. The first call must come after the QApplication exists, because it makes a widget.
StageBench& bench() {
    if (!shared)
        shared = std::make_unique<StageBench>();
    return *shared;
}

void PaintFitted(benchmark::State& state) {
    StageBench& b = bench();
    // Back to the default zoom, as an earlier benchmark may have left another.
    b.model->part<MeasureModel>().setMeasureZoom(MeasureZoom{});
    QCoreApplication::processEvents();
    for (auto _ : state)
        b.paint();
    bench::reportAnchor(state, "frame_budget_ms", frameBudgetMs);
}
// Wall-clock time, so that work done on other threads while a frame is painted counts too.
BENCHMARK(PaintFitted)->Unit(benchmark::kMillisecond)->UseRealTime();

void PanAtOneToOne(benchmark::State& state) {
    StageBench& b = bench();
    MeasureModel& measure = b.model->part<MeasureModel>();
    double x = 0;
    for (auto _ : state) {
        // Runs 40, 80 ... 440, then jumps to -400 and climbs again, so no two successive frames
        // share an offset.
        x = x > 400 ? -400 : x + 40;
        measure.setMeasureZoom({b.oneToOne(), x, 0});
        b.paint();
    }
    bench::reportAnchor(state, "frame_budget_ms", frameBudgetMs);
}
BENCHMARK(PanAtOneToOne)->Unit(benchmark::kMillisecond)->UseRealTime();

void ZoomStep(benchmark::State& state) {
    StageBench& b = bench();
    MeasureModel& measure = b.model->part<MeasureModel>();
    double z = 1;
    for (auto _ : state) {
        // Grows by 15 % a frame: 5.35 is still below 5.70, so 6.15 is painted too before the zoom
        // returns to 1.
        z = z > b.oneToOne() ? 1 : z * 1.15;
        measure.setMeasureZoom({z, 0, 0});
        b.paint();
    }
    bench::reportAnchor(state, "frame_budget_ms", frameBudgetMs);
}
BENCHMARK(ZoomStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The millimetre grid on, drawn over everything, while panning.
void PanWithTheGrid(benchmark::State& state) {
    StageBench& b = bench();
    MeasureModel& measure = b.model->part<MeasureModel>();
    measure.setShowGrid(true);
    QCoreApplication::processEvents();
    double x = 0;
    for (auto _ : state) {
        x = x > 200 ? -200 : x + 20;
        measure.setMeasureZoom({1.5, x, 0});
        b.paint();
    }
    // The model is shared, so the grid must not stay on for later benchmarks.
    measure.setShowGrid(false);
    bench::reportAnchor(state, "frame_budget_ms", frameBudgetMs);
}
BENCHMARK(PanWithTheGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

// The millimetre grid on, cut away over the object by a 6000 × 4000 silhouette, while panning.
void PanWithTheGridOffTheObject(benchmark::State& state) {
    StageBench& b = bench();
    MeasureModel& measure = b.model->part<MeasureModel>();
    QImage silhouette(pictureWidth, pictureHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this the area around the ellipse would not be
    // reliably transparent.
    silhouette.fill(Qt::transparent);
    QPainter painter(&silhouette);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(2000, 1400, 2000, 1200));
    painter.end();
    // PNG because it keeps the alpha channel, which JPEG would drop. The file is written before
    // the model is given its path, which is relative to the library's root.
    silhouette.save(b.library->root() + QStringLiteral("/derivatives/bench_silhouette.png"), "PNG");
    measure.setMeasureSilhouette(QStringLiteral("derivatives/bench_silhouette.png"));
    measure.setShowGrid(true);
    QCoreApplication::processEvents();
    double x = 0;
    for (auto _ : state) {
        x = x > 200 ? -200 : x + 20;
        measure.setMeasureZoom({1.5, x, 0});
        b.paint();
    }
    measure.setShowGrid(false);
    measure.setMeasureSilhouette(std::nullopt);
    bench::reportAnchor(state, "frame_budget_ms", frameBudgetMs);
}
BENCHMARK(PanWithTheGridOffTheObject)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Qt reads this when the application is constructed, so it has to be set before that; the run
    // then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Widgets must be destroyed while the QApplication lives; left to static destruction, the
    // stage would outlast it.
    shared.reset();
    return 0;
}
