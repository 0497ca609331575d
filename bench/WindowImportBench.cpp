// The photograph import started from the window: the same generated 24-megapixel camera JPEGs as
// ImportBench, imported once straight through the import service and once through the window's
// import (background run, progress card redrawn for every file, closing notice, grid read). Reports
// both times per file, their ratio, and the longest the main thread went without turning its event
// loop while the window's import ran. The number of files is 200, or TESSARIN_IMPORT_BENCH_FILES.

#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include "WindowBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

using namespace tessarin;

namespace {

int windowBenchFileCount() {
    const int asked = qEnvironmentVariableIntValue("TESSARIN_IMPORT_BENCH_FILES");
    return asked > 0 ? asked : 200;
}

const QStringList& windowBenchPhotographs() {
    static QTemporaryDir dir;
    static const QStringList files = bench::cameraPhotographs(dir.path(), windowBenchFileCount());
    return files;
}

void ImportFromTheWindow(benchmark::State& state) {
    const QStringList& files = windowBenchPhotographs();
    for (auto _ : state) {
        QTemporaryDir direct;
        const auto straight = TessarinLibrary::open(direct.path(), true);
        QElapsedTimer straightTimer;
        straightTimer.start();
        importFiles(*straight, files, std::nullopt);
        const double straightMs = double(straightTimer.nsecsElapsed()) / 1e6 / files.size();

        QTemporaryDir root;
        const auto library = TessarinLibrary::open(root.path() + "/Library", true);
        UserDefaults defaults(root.filePath("defaults.ini"));
        auto made = makeAppModel(library, defaults);
        AppModel& model = *made;
        ContentView window(model, ViewEnv{});
        window.resize(1280, 800);
        window.show();
        QCoreApplication::processEvents();

        // A tick every 2 ms: the longest gap between ticks is the longest the window stood still.
        QElapsedTimer sinceTick;
        double longestStallMs = 0;
        QTimer ticker;
        ticker.setInterval(2);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestStallMs = std::max(longestStallMs, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        auto& imports = model.part<ImportModel>();
        QElapsedTimer windowTimer;
        windowTimer.start();
        imports.importURLs(files, std::nullopt);
        sinceTick.start();
        ticker.start();
        while (imports.isImporting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ticker.stop();
        const double windowMs = double(windowTimer.nsecsElapsed()) / 1e6 / files.size();

        state.counters["service_ms_per_file"] = straightMs;
        state.counters["window_ms_per_file"] = windowMs;
        state.counters["ratio"] = windowMs / straightMs;
        state.counters["longest_main_thread_stall_ms"] = longestStallMs;
        state.counters["files"] = double(files.size());
    }
}
BENCHMARK(ImportFromTheWindow)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return bench::runWindowBenchmarks(argc, argv);
}
