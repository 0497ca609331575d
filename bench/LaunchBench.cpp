// The start of the program on a library of a dozen 24-megapixel photographs, each with a look, whose
// display pictures are missing (as after an upgrade): the CPU seconds the process spends from
// putting the window up until its background work is idle, and how many display pictures it made,
// at the first start and at the second. One of the photographs cannot be developed, so the second
// start shows whether an unreadable original is developed again at every start.

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCore/Picture/Presentation.h"
#include "TessarinCore/Picture/VipsSupport.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <set>
#include <sys/resource.h>

using namespace tessarin;

namespace {

constexpr int photographCount = 12;

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

QStringList photographs(const QTemporaryDir& dir) {
    detail::ensureVips();
    const vips::VImage xy = vips::VImage::xyz(6000, 4000);
    const vips::VImage ramp = (xy[0] * 0.03 + xy[1] * 0.02).cast(VIPS_FORMAT_FLOAT);
    const vips::VImage noise = vips::VImage::gaussnoise(6000, 4000, vips::VImage::option()->set("sigma", 18));
    const vips::VImage base =
        vips::VImage::bandjoin({ramp + noise, ramp * 0.7 + noise + 40, ramp * 0.4 + noise + 90})
            .cast(VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    QStringList files;
    for (int i = 0; i < photographCount; ++i) {
        const QString file = dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        vips::VImage image = base.copy_memory();
        image.draw_rect({double(i * 37 % 256), double(i * 91 % 256), double(i * 53 % 256)}, 500 + i * 300,
                        400 + i * 200, 1500, 1200, vips::VImage::option()->set("fill", true));
        image.write_to_file((file.toStdString() + "[Q=92]").c_str());
        files << file;
    }
    return files;
}

std::set<QString> displayPictures(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) {
        std::set<QString> paths;
        for (const SqlValue& path :
             db.fetchColumn(QStringLiteral("SELECT path FROM derivatives WHERE kind = 'display-thumb'")))
            paths.insert(path.toText());
        return paths;
    });
}

// Both pools idle for half a second in a row: the start's work is done. The loop sleeps between
// checks, so that the wait itself costs no CPU.
void waitUntilIdle(AppModel& model) {
    QEventLoop loop;
    QElapsedTimer idle;
    idle.start();
    QTimer check;
    check.setInterval(50);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (model.upkeep().activeThreadCount() > 0 || QThreadPool::globalInstance()->activeThreadCount() > 0)
            idle.restart();
        else if (idle.elapsed() >= 500)
            loop.quit();
    });
    check.start();
    loop.exec();
}

struct Start {
    double cpuSeconds;
    double wallSeconds;
    int made;
};

Start startOnce(const std::shared_ptr<TessarinLibrary>& library, UserDefaults& defaults) {
    const std::set<QString> before = displayPictures(library->catalog());
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    {
        auto model = makeAppModel(library, defaults);
        ContentView window(*model, ViewEnv{});
        window.resize(1280, 800);
        window.show();
        waitUntilIdle(*model);
    }
    const std::set<QString> after = displayPictures(library->catalog());
    int made = 0;
    for (const QString& path : after)
        made += before.count(path) ? 0 : 1;
    return {processCpuSeconds() - cpuBefore, double(wall.nsecsElapsed()) / 1e9, made};
}

void StartTwice(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir root;
        const QStringList files = photographs(root);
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
        state.counters["second_cpu_s"] = second.cpuSeconds;
        state.counters["second_wall_s"] = second.wallSeconds;
        state.counters["second_made"] = second.made;
    }
}
BENCHMARK(StartTwice)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
