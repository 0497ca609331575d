// Paints the sort list over 100,000 objects: one full viewport, and a page of scrolling. Pictures
// come from a handful of thumbnails and one object in seven has notes, one in three a scale, so the
// figures show the list's own cost with its per-row reads once the pictures are kept.
#include "BenchSupport.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Picture/Derivatives.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Sort/SortList.h"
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

// A frame of a 120 Hz display: scrolling must fit in it.
constexpr double frameBudgetMs = 1000.0 / 120;
constexpr int objectCount = 100000;
constexpr int thumbnails = 16;

struct List {
    QTemporaryDir folder;
    std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(folder.path() + "/Library", true);
    UserDefaults defaults{folder.path() + "/defaults.ini"};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<SortView> view;

    List() {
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
                "UPDATE objects SET note = 'Rim sherd, burnt on the inside' WHERE id % 7 = 0"));
            db.execute(QStringLiteral("UPDATE objects SET is_metric = 1 WHERE id % 3 = 0"));
            db.execute(QStringLiteral(
                           "INSERT INTO derivatives (object_id, kind, path) "
                           "SELECT id, 'thumb', 'derivatives/u' || (id % ?) || '_thumb.jpg' FROM objects"),
                       {thumbnails});
        });
        model = makeAppModel(library, defaults);
        model->part<SidebarModel>().setSortAsList(true);
        model->part<SortModel>().reloaded(120000);
        view = std::make_unique<SortView>(*model, ViewEnv{});
        view->resize(1440, 900);
        view->show();
        QCoreApplication::processEvents();
        // The model's start-up work (the check of the originals, the reads it brings) is not the
        // list's: let it end before measuring.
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

    SortList& list() const { return *view->list(); }

    // Paints the viewport into a picture of the same size.
    void paint() {
        canvas.fill(Qt::transparent);
        list().viewport()->render(&canvas);
    }

    QImage canvas{QSize(1440, 900), QImage::Format_ARGB32_Premultiplied};
};

std::unique_ptr<List> shared; // made on first use, ended before the application

List& list() {
    if (!shared)
        shared = std::make_unique<List>();
    return *shared;
}

void PaintOneViewport(benchmark::State& state) {
    List& g = list();
    g.list().scrollToOffset(0);
    for (auto _ : state)
        g.paint();
    state.counters["rows"] = double(g.model->part<SortModel>().grid().rows.size());
    state.counters["rowsInView"] = double(g.list().visibleRange().second - g.list().visibleRange().first);
    bench::reportAnchor(state, "frame_budget_ms", frameBudgetMs);
}
BENCHMARK(PaintOneViewport)->Unit(benchmark::kMillisecond)->UseRealTime();

void ScrollAPageAndPaint(benchmark::State& state) {
    List& g = list();
    QScrollBar* bar = g.list().verticalScrollBar();
    int offset = 0;
    for (auto _ : state) {
        offset = (offset + bar->pageStep()) % std::max(1, bar->maximum());
        g.list().scrollToOffset(offset);
        g.paint();
        state.PauseTiming(); // pictures that arrive are shown on the next paint
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rowsHeld"] = double(g.list().rowsHeld());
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
