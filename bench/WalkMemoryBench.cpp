// A photographer's session through the window, as the model runs it offscreen: thirteen photographs
// of 20 to 24 megapixels imported, then each opened on the Measure and the Exposure tabs, developed,
// its chart read and its record written, before going back to sorting. Reports the resident memory
// once the program rests after the walk and the largest seen during it, each beside its aim.

#include "WindowBenchSupport.h"

#include "Pictures/DayPhotographs.h"
#include "Pictures/SyntheticPhotographs.h"
#include "TessarinCatalog/Canvas/CanvasPDF.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

using namespace tessarin;

namespace {

constexpr int photographCount = 13;
constexpr double idleAimMiB = 400;
constexpr double peakAimMiB = 700;
// A photographer's whole day: fifty photographs, every export and a canvas.
constexpr double dayPeakAimMiB = 800;
constexpr int canvasPieces = 12;

// The day's shots (objects on boards and tiles, some beside a chart) taken again at camera sizes,
// `widthOf(i)` pixels wide and two thirds of it high. Drawing them is most of the benchmark's time
// outside the walk: they are drawn on half the machine's cores, at least four at a time, each drawer
// taking the next shot as it finishes one. Answers the files and the shots they were drawn from.
template <typename Width>
std::pair<QStringList, std::vector<test::Synthetic::Shot>> cameraSession(const QString& folder, int count,
                                                                         Width widthOf) {
    const auto& day = test::Day::photographs();
    QStringList files;
    std::vector<test::Synthetic::Shot> shots;
    for (int i = 0; i < count; ++i) {
        test::Synthetic::Shot shot = day[std::size_t(i) % day.size()].shot;
        const int width = widthOf(i);
        shot.pxPerMm *= double(width) / shot.width;
        shot.width = width;
        shot.height = width * 2 / 3;
        shot.detail = 0.35;
        shot.seed += unsigned(i);
        shots.push_back(shot);
        files << QDir(folder).filePath(QStringLiteral("DSCF%1.JPG").arg(5100 + i));
    }
    std::atomic<int> next{0};
    const int drawers = std::clamp(int(std::thread::hardware_concurrency()) / 2, 4, count);
    std::vector<std::future<void>> drawing;
    for (int d = 0; d < drawers; ++d)
        drawing.push_back(std::async(std::launch::async, [&] {
            for (int i = next++; i < count; i = next++)
                // Not kept, in the program whose resident memory is measured nor on disk.
                test::Synthetic::takeAfresh(shots[std::size_t(i)]).image.save(files.at(i), "JPG", 92);
        }));
    for (auto& done : drawing)
        done.get();
    return {files, shots};
}

// The pools' work done and the library's background readings too: a resident size read while a reading
// holds its picture is not the program at rest.
void waitUntilRested(AppModel& model, const TessarinLibrary& library) {
    bench::waitUntilIdle(model);
    while (library.assessmentReadings().waiting() > 0) {
        QThread::msleep(100);
        bench::waitUntilIdle(model);
    }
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
    // From 5600 × 3733 to 6000 × 4000.
    const QStringList files =
        cameraSession(root.path(), photographCount, [](int i) { return 5600 + 400 * (i % 2); }).first;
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

// Every export the export window runs without an account: the web archive and Europeana go to a
// server.
std::vector<ExportTarget> localExports() {
    std::vector<ExportTarget> targets;
    for (ExportTarget target : exportTarget::allCases)
        if (target != ExportTarget::archive && target != ExportTarget::europeana)
            targets.push_back(target);
    return targets;
}

// A day of `state.range(0)` photographs of 20 to 26 megapixels through the window: imported, each
// opened on the Measure tab and measured there at one stroke (board read, object found and cut), its
// chart read on the Exposure tab where one lies beside the object, and its record written; then
// every export of all of them, each into a folder of its own that is removed once it is written, and
// a canvas of a dozen of them saved as a PDF. Reports the resident memory once the program rests
// after the day and the largest seen during it, each beside its aim, and for each part of the day
// (and each export) the resident memory at its end and the largest seen during it, with what the
// allocator and the picture cache hold then: which part leaves memory behind, and which sets the peak.
void WalkThroughADay(benchmark::State& state) {
    const int count = int(state.range(0));
    QTemporaryDir root;
    // 5600 × 3733, 5760 × 3840, 5920 × 3946, 6080 × 4053 and 6240 × 4160.
    const auto [files, shots] = cameraSession(root.path(), count, [](int i) { return 5600 + 160 * (i % 5); });
    // What drawing them freed is the benchmark's, not the program's.
    releaseFreedMemory();
    UserDefaults defaults(root.filePath("defaults.ini"));

    for (auto _ : state) {
        const auto library = TessarinLibrary::open(root.path() + "/Library", true);
        auto model = makeAppModel(library, defaults);
        ContentView window(*model, ViewEnv{});
        window.resize(1280, 800);
        window.show();
        bench::waitUntilIdle(*model);
        bench::resetPeakResident();
        state.counters["rss_at_start_mib"] = bench::residentMiB();
        // Each part's resident memory at its end and its own peak, the peak started anew after it.
        double peak = 0;
        const auto partDone = [&](const std::string& part) {
            waitUntilRested(*model, *library);
            state.counters["rss_after_" + part + "_mib"] = bench::residentMiB();
            state.counters["heap_in_use_after_" + part + "_mib"] = bench::heapMiB().inUse;
            state.counters["heap_free_after_" + part + "_mib"] = bench::heapMiB().freeKept;
            state.counters["pictures_after_" + part + "_mib"] =
                double(model->pictures().bytesHeld()) / (1024.0 * 1024.0);
            state.counters["rss_peak_" + part + "_mib"] = bench::peakResidentMiB();
            peak = std::max(peak, bench::peakResidentMiB());
            bench::resetPeakResident();
        };

        auto& imports = model->part<ImportModel>();
        imports.importURLs(files, std::nullopt);
        while (imports.isImporting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        bench::waitUntilIdle(*model);
        partDone("import");
        const std::vector<qint64> ids = objectIds(*library);

        auto& windowState = model->part<WindowState>();
        auto& sort = model->part<SortState>();
        auto& edit = model->part<EditModel>();
        auto& record = model->part<RecordActions>();
        auto& measure = model->part<MeasureModel>();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const qint64 id = ids[i];
            sort.openOn(id, EditTab::measure);
            bench::waitUntilIdle(*model);
            measure.autoEverything(id);
            while (measure.measure().autoEverythingRunning)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            bench::waitUntilIdle(*model);
            if (shots[i % shots.size()].chartAtMm) {
                sort.openOn(id, EditTab::exposure);
                bench::waitUntilIdle(*model);
                edit.readChart(id);
                bench::waitUntilIdle(*model);
            }
            record.setMetadata(id, QStringLiteral("title"), QStringLiteral("Walked %1").arg(id));
        }
        windowState.setStep(Step::sort);
        bench::waitUntilIdle(*model);
        partDone("edit");

        windowState.setStep(Step::export_);
        bench::waitUntilIdle(*model);
        auto& exports = model->part<ExportModel>();
        exports.setExportScope(ExportScope::all);
        int exportsFailed = 0;
        double exportsPeak = 0;
        for (ExportTarget target : localExports()) {
            const QString folder = root.filePath(QStringLiteral("Export/") + exportTarget::rawValue(target));
            QDir().mkpath(folder);
            exports.setExportTarget(target);
            exports.runChosenExport(folder);
            while (exports.exportStep().exportBusy)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            waitUntilRested(*model, *library);
            exportsFailed += exports.exportStep().exportFailed.empty() ? 0 : 1;
            const std::string name = exportTarget::rawValue(target).toStdString();
            state.counters["rss_after_export_" + name + "_mib"] = bench::residentMiB();
            state.counters["rss_peak_export_" + name + "_mib"] = bench::peakResidentMiB();
            QDir(folder).removeRecursively();
            exportsPeak = std::max(exportsPeak, bench::peakResidentMiB());
            bench::resetPeakResident();
        }
        windowState.setStep(Step::sort);
        bench::waitUntilIdle(*model);
        partDone("exports");
        exportsPeak = std::max(exportsPeak, state.counters["rss_peak_exports_mib"].value);
        state.counters["rss_peak_exports_mib"] = exportsPeak;
        peak = std::max(peak, exportsPeak);

        auto& canvases = model->part<CanvasModel>();
        const QString pdf = root.filePath("Canvas.pdf");
        canvases.choosePDF = [&](const QString&) { return std::optional<QString>(pdf); };
        const std::vector<qint64> pieces(ids.begin(),
                                         ids.begin() + std::min<std::ptrdiff_t>(canvasPieces, ids.size()));
        windowState.setStep(Step::canvases);
        canvases.createCanvas(QStringLiteral("The day"), pieces);
        bench::waitUntilIdle(*model);
        state.counters["canvas_pieces"] = double(canvases.state().pieces.size());
        canvases.saveCanvasPDF(CanvasPDFOptions{});
        const auto& notices = model->part<NoticeModel>();
        while (!canvases.state().pieces.empty() && !QFile::exists(pdf) && !notices.failure())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        bench::waitUntilIdle(*model);
        canvases.closeCanvas();
        windowState.setStep(Step::sort);
        bench::waitUntilIdle(*model);
        partDone("canvas");

        state.counters["rss_idle_after_day_mib"] = state.counters["rss_after_canvas_mib"];
        state.counters["aim_idle_mib"] = idleAimMiB;
        state.counters["rss_peak_mib"] = peak;
        state.counters["aim_peak_mib"] = dayPeakAimMiB;
        state.counters["photographs"] = double(ids.size());
        state.counters["exports_with_failures"] = exportsFailed;
        state.counters["canvas_pdf_written"] = QFile::exists(pdf) ? 1 : 0;
    }
}
// A short day to look at while the memory is worked on, and the photographer's whole day.
BENCHMARK(WalkThroughADay)->Arg(16)->Arg(50)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    holdFreedPictureMemoryBriefly();
    return bench::runWindowBenchmarks(argc, argv);
}
