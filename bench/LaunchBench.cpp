// The start of the program on a library of a dozen 24-megapixel photographs, each with a look, whose
// display pictures are missing (as after an upgrade): the CPU seconds the process spends from
// putting the window up until its background work is idle, how many display pictures it made and
// the longest the window went without answering, at the first start and at the second. One of the
// photographs cannot be developed, so the second start shows whether an unreadable original is
// developed again at every start. Beside them, the CPU seconds libvips spends doing the like for each
// photograph that can be developed: brought to the preview's size, the look's exposure applied,
// written as a JPEG, and brought down again to the display thumbnail's 400 pixels and written.

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCore/Picture/Derivatives.h"
#include "TessarinCore/Picture/LargeBuffers.h"
#include "TessarinCore/Picture/Presentation.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include "WindowBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <set>

using namespace tessarin;

namespace {

constexpr int photographCount = 12;

std::set<QString> displayPictures(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) {
        std::set<QString> paths;
        for (const SqlValue& path :
             db.fetchColumn(QStringLiteral("SELECT path FROM derivatives WHERE kind = 'display-thumb'")))
            paths.insert(path.toText());
        return paths;
    });
}

struct Start {
    double cpuSeconds;
    double wallSeconds;
    int made;
    // The longest the window's event loop went between two runs of a timer due every 10 ms while the
    // background work ran: how long a key press could have waited for the window.
    double longestStallMs;
};

Start startOnce(const std::shared_ptr<TessarinLibrary>& library, UserDefaults& defaults) {
    const std::set<QString> before = displayPictures(library->catalog());
    const double cpuBefore = bench::processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    qint64 longestStall = 0;
    {
        auto model = makeAppModel(library, defaults);
        ContentView window(*model, ViewEnv{});
        window.resize(1280, 800);
        window.show();
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(10);
        QObject::connect(&ticks, &QTimer::timeout,
                         [&] { longestStall = std::max(longestStall, sinceTick.restart()); });
        ticks.start();
        bench::waitUntilIdle(*model);
    }
    const std::set<QString> after = displayPictures(library->catalog());
    int made = 0;
    for (const QString& path : after)
        made += before.count(path) ? 0 : 1;
    return {bench::processCpuSeconds() - cpuBefore, double(wall.nsecsElapsed()) / 1e9, made,
            double(longestStall)};
}

double vipsDisplayPicturesCpuSeconds(const QStringList& files, double exposure) {
    QTemporaryDir out;
    const bench::VipsCacheOff cacheOff;
    const double cpuBefore = bench::processCpuSeconds();
    for (const QString& file : files) {
        const vips::VImage shown = vips::VImage::thumbnail(file.toUtf8().constData(), previewMaxPixel)
                                       .colourspace(VIPS_INTERPRETATION_scRGB)
                                       .linear(std::exp2(exposure), 0.0)
                                       .colourspace(VIPS_INTERPRETATION_sRGB)
                                       .copy_memory();
        shown.write_to_file(out.filePath(QStringLiteral("display.jpg[Q=92]")).toUtf8().constData());
        shown.resize(400.0 / std::max(shown.width(), shown.height()))
            .write_to_file(out.filePath(QStringLiteral("thumb.jpg[Q=85]")).toUtf8().constData());
    }
    return bench::processCpuSeconds() - cpuBefore;
}

void StartTwice(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir root;
        const QStringList files = bench::cameraPhotographs(root.path(), photographCount);
        const auto library = TessarinLibrary::open(root.path() + "/Library", true);
        importFiles(*library, files, std::nullopt);
        Presentation look;
        look.exposure = 0.3;
        const auto ids = library->catalog().writer().read([](Connection& db) {
            std::vector<qint64> list;
            for (const SqlValue& id : db.fetchColumn(QStringLiteral("SELECT id FROM objects ORDER BY id")))
                list.push_back(id.toInt());
            return list;
        });
        for (qint64 id : ids)
            setPresentation(library->catalog(), id, look, false);
        if (const auto spoilt = originalPath(library->catalog(), ids.front())) {
            QFile file(*spoilt);
            if (file.open(QIODevice::WriteOnly))
                file.write("not a photograph");
        }
        UserDefaults defaults(root.filePath("defaults.ini"));

        const Start first = startOnce(library, defaults);
        const Start second = startOnce(library, defaults);
        state.counters["first_cpu_s"] = first.cpuSeconds;
        state.counters["first_wall_s"] = first.wallSeconds;
        state.counters["first_made"] = first.made;
        state.counters["first_stall_ms"] = first.longestStallMs;
        state.counters["second_cpu_s"] = second.cpuSeconds;
        state.counters["second_wall_s"] = second.wallSeconds;
        state.counters["second_made"] = second.made;
        // The first photograph is the one spoilt above.
        const double vipsCpu = vipsDisplayPicturesCpuSeconds(files.mid(1), look.exposure);
        state.counters["vips_cpu_s"] = vipsCpu;
        state.counters["first_cpu_per_vips"] = first.cpuSeconds / vipsCpu;
    }
}
BENCHMARK(StartTwice)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    holdFreedPictureMemoryBriefly();
    return bench::runWindowBenchmarks(argc, argv);
}
