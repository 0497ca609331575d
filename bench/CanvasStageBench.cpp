// Paints one frame of the canvas stage holding 200 pieces while one of them is dragged: the move
// goes through the model as on screen, then the stage paints the frame. Every piece's silhouette is
// made before the model starts, so the frames are measured with no background work, and each
// figure stands beside the frame budget of a 60 Hz screen.
#include "BenchSupport.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Canvas/CanvasStage.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

using namespace tessarin;

namespace {

constexpr int pieceCount = 200;
constexpr int pictureCount = 12;
constexpr double frameBudgetMs = 1000.0 / 60;

// The silhouettes a canvas makes of its pieces in the background, written as current ones so that
// the model finds them made: white where the object is, clear around it.
void writeSilhouettes(const QString& root) {
    QImage mask(900, 600, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(120, 80, 660, 440));
    }
    const QString first = root + QStringLiteral("/derivatives/uid-1_silhouette_v2.png");
    mask.save(first);
    for (int i = 2; i <= pieceCount; ++i)
        QFile::copy(first, root + QStringLiteral("/derivatives/uid-%1_silhouette_v2.png").arg(i));
}

struct Stage {
    QTemporaryDir folder;
    std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(folder.path() + "/Library", true);
    UserDefaults defaults{folder.path() + "/defaults.ini"};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<CanvasStage> stage;
    QImage frame{QSize(1440, 900), QImage::Format_ARGB32_Premultiplied};
    qint64 dragged = 0;

    Stage() {
        QDir(library->root()).mkpath("derivatives");
        for (int i = 0; i < pictureCount; ++i) {
            QImage photo(900, 600, QImage::Format_RGB32);
            photo.fill(QColor::fromHsv(i * 360 / pictureCount, 110, 210));
            photo.save(library->root() + QStringLiteral("/derivatives/piece%1.jpg").arg(i));
        }
        library->catalog().writer().write([&](Connection& db) {
            db.execute(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO objects (uid, sha256, original_path, filename) "
                               "SELECT 'uid-' || i, 'sha-' || i, '/nowhere/n' || i || '.jpg', 'find-' || i "
                               "|| '.jpg' FROM n"),
                {pieceCount});
            db.execute(QStringLiteral(
                           "INSERT INTO derivatives (object_id, kind, path) "
                           "SELECT id, 'preview', 'derivatives/piece' || (id % ?) || '.jpg' FROM objects"),
                       {pictureCount});
            db.execute(QStringLiteral(
                "INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm) "
                "SELECT id, 12 + id % 7, 100, 10 FROM objects"));
        });
        writeSilhouettes(library->root());
        model = makeAppModel(library, defaults);
        std::vector<qint64> ids;
        for (int i = 1; i <= pieceCount; ++i)
            ids.push_back(i);
        CanvasModel& canvases = model->part<CanvasModel>();
        canvases.createCanvas(QStringLiteral("Bench"), ids);
        canvases.setGrid(true);
        canvases.setLabels(true);
        stage = std::make_unique<CanvasStage>(*model, ViewEnv{});
        stage->resize(frame.size());
        stage->show();
        stage->settleViewport();
        dragged = canvases.state().pieces.front().objectID;
        canvases.selectCanvasPiece(dragged);
        canvases.beginCanvasEdit();
        QElapsedTimer waited;
        waited.start();
        while (canvases.state().silhouettes.size() < size_t(pieceCount) && waited.elapsed() < 60000) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        // Every picture at the size the stage asks for, and every cut-out made, as after the first
        // frames on screen.
        for (int round = 0; round < 50 || (stage->isPreparingPictures() && waited.elapsed() < 60000);
             ++round) {
            paint();
            QCoreApplication::processEvents();
            if (round >= 50)
                QThread::msleep(5);
        }
    }

    void paint() {
        frame.fill(Qt::transparent);
        stage->render(&frame);
    }
};

std::unique_ptr<Stage> shared; // made on first use, ended before the application

Stage& stage() {
    if (!shared)
        shared = std::make_unique<Stage>();
    return *shared;
}

void DragOnePieceAndPaintAFrame(benchmark::State& state) {
    Stage& s = stage();
    CanvasModel& canvases = s.model->part<CanvasModel>();
    const CanvasPiece start = canvases.state().pieces.front();
    double step = 0;
    for (auto _ : state) {
        step += 1;
        canvases.placeCanvasPiece(s.dragged, std::fmod(step, 300), std::fmod(step * 0.7, 200));
        s.paint();
    }
    state.counters["pieces"] = double(canvases.state().pieces.size());
    state.counters["silhouettes"] = double(canvases.state().silhouettes.size());
    state.counters["inView"] =
        double(CanvasStage::inView(canvases.state().pieces, s.stage->viewport(), s.frame.size()).size());
    bench::reportAnchor(state, "frame_budget_ms", frameBudgetMs);
    canvases.placeCanvasPiece(s.dragged, start.x, start.y);
}
BENCHMARK(DragOnePieceAndPaintAFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void PaintAFrame(benchmark::State& state) {
    Stage& s = stage();
    const int decodesBefore = s.model->pictures().decodes();
    for (auto _ : state)
        s.paint();
    state.counters["decodes"] = double(s.model->pictures().decodes() - decodesBefore);
    bench::reportAnchor(state, "frame_budget_ms", frameBudgetMs);
}
BENCHMARK(PaintAFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with every piece turned by a few degrees, as pieces laid out by hand often are.
void PaintAFrameTurnedPieces(benchmark::State& state) {
    Stage& s = stage();
    CanvasModel& canvases = s.model->part<CanvasModel>();
    const std::vector<CanvasPiece> upright = canvases.state().pieces;
    for (size_t i = 0; i < upright.size(); ++i)
        canvases.turnCanvasPiece(upright[i].objectID, 5.0 + double(i % 7) * 4.0);
    s.paint(); // the first frame at the new turns, as when the turn was made
    for (auto _ : state)
        s.paint();
    bench::reportAnchor(state, "frame_budget_ms", frameBudgetMs);
    for (const CanvasPiece& piece : upright)
        canvases.turnCanvasPiece(piece.objectID, piece.r);
}
BENCHMARK(PaintAFrameTurnedPieces)->Unit(benchmark::kMillisecond)->UseRealTime();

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
