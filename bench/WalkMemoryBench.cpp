// A photographer's session through the window, as the model runs it offscreen: thirteen photographs
// of 20 to 24 megapixels imported, then each opened on the Measure and the Exposure tabs, developed,
// its chart read and its record written, before going back to sorting. Reports the resident memory
// once the program rests after the walk and the largest seen during it, each beside its aim.

#include "WindowBenchSupport.h"

#include "Pictures/DayPhotographs.h"
#include "Pictures/SyntheticPhotographs.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

using namespace tessarin;

namespace {

constexpr int photographCount = 13;
constexpr double idleAimMiB = 400;
constexpr double peakAimMiB = 700;

// The day's shots (objects on boards and tiles, some beside a chart) taken again at camera sizes from
// 5600 × 3733 to 6000 × 4000. Drawing them is most of the benchmark's time outside the walk: they are
// drawn on half the machine's cores, at least four at a time, each drawer taking the next shot as it
// finishes one.
QStringList cameraSession(const QString& folder) {
    const auto& day = test::Day::photographs();
    QStringList files;
    std::vector<test::Synthetic::Shot> shots;
    for (int i = 0; i < photographCount; ++i) {
        test::Synthetic::Shot shot = day[std::size_t(i) % day.size()].shot;
        const int width = 5600 + 400 * (i % 2);
        shot.pxPerMm *= double(width) / shot.width;
        shot.width = width;
        shot.height = width * 2 / 3;
        shot.detail = 0.35;
        shot.seed += unsigned(i);
        shots.push_back(shot);
        files << QDir(folder).filePath(QStringLiteral("DSCF%1.JPG").arg(5100 + i));
    }
    std::atomic<int> next{0};
    const int drawers = std::clamp(int(std::thread::hardware_concurrency()) / 2, 4, photographCount);
    std::vector<std::future<void>> drawing;
    for (int d = 0; d < drawers; ++d)
        drawing.push_back(std::async(std::launch::async, [&] {
            for (int i = next++; i < photographCount; i = next++)
                test::Synthetic::take(shots[std::size_t(i)]).image.save(files.at(i), "JPG", 92);
        }));
    for (auto& done : drawing)
        done.get();
    return files;
}

std::vector<qint64> objectIds(const TessarinLibrary& library) {
    return library.catalog().writer().read([](Connection& db) {
        std::vector<qint64> list;
        for (const SqlValue& id : db.fetchColumn(QStringLiteral("SELECT id FROM objects ORDER BY id")))
            list.push_back(id.toInt());
        return list;
    });
}

void WalkThroughASession(benchmark::State& state) {
    QTemporaryDir root;
    const QStringList files = cameraSession(root.path());
    UserDefaults defaults(root.filePath("defaults.ini"));

    for (auto _ : state) {
        const auto library = TessarinLibrary::open(root.path() + "/Library", true);
        auto model = makeAppModel(library, defaults);
        ContentView window(*model, ViewEnv{});
        window.resize(1280, 800);
        window.show();
        bench::waitUntilIdle(*model);
        bench::resetPeakResident();
        const double atStart = bench::residentMiB();

        auto& imports = model->part<ImportModel>();
        imports.importURLs(files, std::nullopt);
        while (imports.isImporting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        bench::waitUntilIdle(*model);
        // The import's own peak apart from the edit step's, whichever of them sets the walk's.
        const double importPeak = bench::peakResidentMiB();
        bench::resetPeakResident();
        const std::vector<qint64> ids = objectIds(*library);

        auto& windowState = model->part<WindowState>();
        auto& sort = model->part<SortState>();
        auto& edit = model->part<EditModel>();
        auto& record = model->part<RecordActions>();
        for (qint64 id : ids) {
            sort.openOn(id, EditTab::measure);
            bench::waitUntilIdle(*model);
            sort.openOn(id, EditTab::exposure);
            edit.developExposure();
            bench::waitUntilIdle(*model);
            edit.readChart(id);
            bench::waitUntilIdle(*model);
            record.setMetadata(id, QStringLiteral("title"), QStringLiteral("Walked %1").arg(id));
        }
        windowState.setStep(Step::sort);
        bench::waitUntilIdle(*model);
        const double idle = bench::residentMiB();
        state.counters["rss_at_start_mib"] = atStart;
        state.counters["rss_idle_after_walk_mib"] = idle;
        state.counters["aim_idle_mib"] = idleAimMiB;
        const double editPeak = bench::peakResidentMiB();
        state.counters["rss_peak_import_mib"] = importPeak;
        state.counters["rss_peak_edit_mib"] = editPeak;
        state.counters["rss_peak_mib"] = std::max(importPeak, editPeak);
        state.counters["aim_peak_mib"] = peakAimMiB;
        state.counters["photographs"] = double(ids.size());
    }
}
BENCHMARK(WalkThroughASession)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    holdFreedPictureMemoryBriefly();
    return bench::runWindowBenchmarks(argc, argv);
}
