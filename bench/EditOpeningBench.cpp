// Opens one object after another in the edit step's Object tab, each with a 24-megapixel preview
// (6000 × 4000): how long the window's thread is held at the longest in one turn of its event loop,
// and how long until the new object's panel and picture show.
#include "BenchSupport.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Edit/EditStages.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <chrono>

using namespace tessarin;

namespace {

// A frame at 60 Hz: a turn of the window's loop longer than this drops frames.
constexpr double frameBudgetMs = 1000.0 / 60;
constexpr int pictureWidth = 6000;
constexpr int pictureHeight = 4000;

struct OpeningBench {
    QTemporaryDir folder;
    std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(folder.path() + "/Library", true);
    UserDefaults defaults{folder.path() + "/defaults.ini"};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<EditView> view;
    std::vector<qint64> ids;
    int next = 0;

    OpeningBench() {
        QDir(library->root()).mkpath(QStringLiteral("derivatives"));
        for (int i = 0; i < 2; ++i) {
            QImage photo(pictureWidth, pictureHeight, QImage::Format_RGB32);
            photo.fill(QColor(230 - 10 * i, 226, 220));
            QPainter painter(&photo);
            painter.setBrush(QColor(140, 86 + 20 * i, 58));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QRect(2000, 1400, 2000, 1200));
            painter.end();
            const QString stored = QStringLiteral("derivatives/bench-%1.jpg").arg(i);
            photo.save(library->root() + "/" + stored, "JPEG", 90);
            library->catalog().writer().write([&](Connection& db) {
                db.execute(
                    QStringLiteral("INSERT INTO objects (uid, sha256, original_path, filename, created_at) "
                                   "VALUES (?, ?, '/nowhere/bench.jpg', ?, '2024-01-01 00:00:00')"),
                    {QStringLiteral("u%1").arg(i), QStringLiteral("s%1").arg(i), filename(i)});
                ids.push_back(db.lastInsertRowId());
                db.execute(QStringLiteral(
                               "INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)"),
                           {ids.back(), stored});
            });
        }
        model = makeAppModel(library, defaults);
        model->part<EditModel>().setEditTab(EditTab::object);
        model->part<SortModel>().setOpenObject(ids[0]);
        view = std::make_unique<EditView>(*model, ViewEnv{});
        view->resize(1440, 900);
        view->show();
        while (!shows(0))
            turn();
        QThreadPool::globalInstance()->waitForDone(120000);
        QCoreApplication::processEvents();
    }

    static QString filename(int index) { return QStringLiteral("bench-%1.jpg").arg(index); }

    // Whether the panel names the object and the stage holds a picture.
    bool shows(int index) const {
        const auto* name = view->panel() ? view->panel()->findChild<QLabel*>("fileName") : nullptr;
        const auto* stage = dynamic_cast<const PreviewStage*>(view->stage());
        return name && name->text() == filename(index) && stage && !stage->picture().isNull();
    }

    // One turn of the window's event loop, milliseconds; a short rest when nothing waited.
    static double turn() {
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::processEvents();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ms < 0.05)
            QThread::usleep(100);
        return ms;
    }

    struct Opening {
        double longestTurnMs = 0;
        double shownMs = 0;
    };
    // Opens the other object and runs the window's loop until it shows.
    Opening openNext() {
        next = 1 - next;
        const auto start = std::chrono::steady_clock::now();
        model->part<SortModel>().setOpenObject(ids[next]);
        Opening opening;
        while (!shows(next))
            opening.longestTurnMs = std::max(opening.longestTurnMs, turn());
        opening.shownMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The stage's own reads of the object end before the next opening.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        return opening;
    }
};

std::unique_ptr<OpeningBench> shared; // made on first use, ended before the application

OpeningBench& bench() {
    if (!shared)
        shared = std::make_unique<OpeningBench>();
    return *shared;
}

// The longest the window's thread is held in one turn while another object opens.
void LongestWindowTurnWhileOpening(benchmark::State& state) {
    OpeningBench& b = bench();
    for (auto _ : state)
        state.SetIterationTime(b.openNext().longestTurnMs / 1000.0);
    bench::reportAnchor(state, "frame_budget_ms", frameBudgetMs);
}
BENCHMARK(LongestWindowTurnWhileOpening)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// From the opening until the new object's panel and picture show.
void UntilTheOpenedObjectShows(benchmark::State& state) {
    OpeningBench& b = bench();
    for (auto _ : state)
        state.SetIterationTime(b.openNext().shownMs / 1000.0);
}
BENCHMARK(UntilTheOpenedObjectShows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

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
