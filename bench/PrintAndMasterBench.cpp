// Writing an archive master of a 6000 × 4000 photograph in Adobe RGB (1998), and drawing contact-sheet
// and correlation-tree pages of objects whose developed pictures are 6000 × 4000 JPEGs.

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/ContactSheet/ContactSheet.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/PlaceTree/PlaceTree.h"
#include "TessarinCore/Picture/ExportPictureWriting.h"
#include "TessarinCore/Picture/LinearImage.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <map>

using namespace tessarin;

namespace {

QTemporaryDir& printBenchFolder() {
    static QTemporaryDir dir;
    return dir;
}

void AdobeRgbMaster(benchmark::State& state) {
    LinearImage image;
    image.width = 6000;
    image.height = 4000;
    image.pixels.resize(size_t(image.width) * size_t(image.height) * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = float(i % 4093) / 4093.0f;
    const QString to = printBenchFolder().filePath(QStringLiteral("master.tif"));
    for (auto _ : state)
        writeAdobeRgbTiff(image, to, state.range(0) != 0, std::nullopt, std::nullopt, 8);
}
BENCHMARK(AdobeRgbMaster)->Arg(0)->Arg(1)->ArgName("sixteenBits")->Unit(benchmark::kMillisecond);

struct SheetLibrary {
    std::shared_ptr<TessarinLibrary> library;
    std::vector<qint64> ids;
};

std::map<int, SheetLibrary> sheetLibraries; // ended before the application

// A library of `count` objects sharing one 6000 × 4000 calibrated JPEG, made once per count however
// often a benchmark runs.
const SheetLibrary& sheetLibrary(int count) {
    auto& made = sheetLibraries;
    if (const auto found = made.find(count); found != made.end())
        return found->second;
    auto library =
        TessarinLibrary::open(printBenchFolder().filePath(QStringLiteral("sheets-%1").arg(count)), true);
    QDir(library->root()).mkpath(QStringLiteral("derivatives"));
    QImage picture(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
    const QString stored = QStringLiteral("derivatives/shared_calibrated.jpg");
    picture.save(library->url(stored), "JPEG", 92);
    std::vector<qint64> ids;
    library->catalog().writer().write([&](Connection& db) {
        for (int i = 0; i < count; ++i) {
            db.execute(QStringLiteral(
                           "INSERT INTO objects (uid, sha256, filename, original_path) VALUES (?, ?, ?, ?)"),
                       {QStringLiteral("bench-%1").arg(i), QStringLiteral("sha-%1").arg(i),
                        QStringLiteral("object-%1.jpg").arg(i),
                        QStringLiteral("/nowhere/object-%1.jpg").arg(i)});
            ids.push_back(db.lastInsertRowId());
            db.execute(
                QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'calibrated', ?)"),
                {ids.back(), stored});
        }
    });
    return made[count] = SheetLibrary{library, ids};
}

void ContactSheetPage(benchmark::State& state) {
    const auto& [library, ids] = sheetLibrary(16);
    for (auto _ : state)
        benchmark::DoNotOptimize(contactSheetPreview(*library, ids, ContactSheetOptions{}, 0, 534));
    state.counters["objects"] = double(ids.size());
}
BENCHMARK(ContactSheetPage)->Unit(benchmark::kMillisecond);

void CorrelationTreePage(benchmark::State& state) {
    const auto& [library, ids] = sheetLibrary(40);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlaceTree::preview(*library, ids, PlaceTreeOptions{}, 1068));
    state.counters["objects"] = double(ids.size());
}
BENCHMARK(CorrelationTreePage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sheetLibraries.clear();
    return 0;
}
