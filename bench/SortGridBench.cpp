// Paints the sort grid over 100,000 cards: one full viewport, and a page of scrolling. Pictures
// come from a handful of thumbnails, so the figures show the grid's own cost once they are kept.
// Each figure stands beside the frame budget of a 120 Hz screen.
#include "BenchSupport.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Picture/Derivatives.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Sort/SortGrid.h"
#include "TessarinUI/Sort/SortView.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

using namespace tessarin;

namespace {

constexpr int objectCount = 100000;
constexpr int thumbnails = 16;
constexpr double frameBudgetMs = 1000.0 / 120;

struct Grid {
    QTemporaryDir folder;
    std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(folder.path() + "/Library", true);
    UserDefaults defaults{folder.path() + "/defaults.ini"};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<SortView> view;

    Grid() {
        std::vector<QString> thumbs;
        for (int i = 0; i < thumbnails; ++i) {
            QImage photo(640, 480, QImage::Format_RGB32);
            photo.fill(QColor::fromHsv(i * 360 / thumbnails, 120, 200));
            const QString source = folder.path() + QStringLiteral("/p%1.png").arg(i);
            photo.save(source);
            thumbs.push_back(
                generateDerivatives(library->root(), QStringLiteral("u%1").arg(i), source).thumb);
        }
        library->catalog().writer().write([&](Connection& db) {
            db.execute(
                QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO objects (uid, sha256, original_path, filename, created_at, rating) "
                    "SELECT 'uid-' || i, 'sha-' || i, '/nowhere/n' || i || '.jpg', 'find-' || i || '.jpg', "
                    "'2024-01-01 00:00:00', i % 6 FROM n"),
                {objectCount});
            db.execute(QStringLiteral(
                           "INSERT INTO derivatives (object_id, kind, path) "
                           "SELECT id, 'thumb', 'derivatives/u' || (id % ?) || '_thumb.jpg' FROM objects"),
                       {thumbnails});
        });
        model = makeAppModel(library, defaults);
        model->part<SortModel>().reloaded(120000);
        view = std::make_unique<SortView>(*model, ViewEnv{});
        view->resize(1440, 900);
        view->show();
        QCoreApplication::processEvents();
        // The model's start-up work (the check of the originals, the reads it brings) is not the
        // grid's: let it end before measuring.
        for (int round = 0; round < 3; ++round) {
            QThreadPool::globalInstance()->waitForDone(120000);
            model->part<SortModel>().reloaded(120000);
            QCoreApplication::processEvents();
        }
        // Let the first screenful's pictures arrive, as they would on screen.
        for (int i = 0; i < 200 && model->pictures().count() < thumbnails; ++i) {
            paint();
            QThread::msleep(5);
            QCoreApplication::processEvents();
        }
    }

    SortGrid& grid() const { return *view->grid(); }

    // Lays the grid out for its width and paints the viewport into a picture of the same size.
    void paint() {
        canvas.fill(Qt::transparent);
        grid().viewport()->render(&canvas);
    }

    QImage canvas{QSize(1440, 900), QImage::Format_ARGB32_Premultiplied};
};

std::unique_ptr<Grid> shared; // made on first use, ended before the application

Grid& grid() {
    if (!shared)
        shared = std::make_unique<Grid>();
    return *shared;
}

void PaintOneViewport(benchmark::State& state) {
    Grid& g = grid();
    g.grid().scrollToOffset(0);
    for (auto _ : state)
        g.paint();
    state.counters["cards"] = double(g.model->part<SortModel>().grid().rows.size());
    state.counters["cellsInView"] = double(g.grid().visibleRange().second - g.grid().visibleRange().first);
    bench::reportAnchor(state, "frame_budget_ms", frameBudgetMs);
}
BENCHMARK(PaintOneViewport)->Unit(benchmark::kMillisecond)->UseRealTime();

void ScrollAPageAndPaint(benchmark::State& state) {
    Grid& g = grid();
    QScrollBar* bar = g.grid().verticalScrollBar();
    int offset = 0;
    for (auto _ : state) {
        offset = (offset + bar->pageStep()) % std::max(1, bar->maximum());
        g.grid().scrollToOffset(offset);
        g.paint();
        // The idle time between two steps of scrolling: pictures that arrive are shown on the next
        // paint, and the grid makes the tiles around the view.
        state.PauseTiming();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        state.ResumeTiming();
    }
    state.counters["picturesHeld"] = double(g.grid().picturesHeld());
    state.counters["cacheMB"] = double(g.model->pictures().bytesHeld()) / (1 << 20);
    bench::reportAnchor(state, "frame_budget_ms", frameBudgetMs);
}
BENCHMARK(ScrollAPageAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared.reset();
    return 0;
}
