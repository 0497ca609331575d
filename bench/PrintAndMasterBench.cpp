// Writing an archive master of a 6000 × 4000 photograph in Adobe RGB (1998), and drawing contact-sheet
// and correlation-tree pages of objects whose developed pictures are 6000 × 4000 JPEGs. Beside the
// master, libvips writing the same pixels as a deflated TIFF in the same primaries and curve; beside
// each page, libvips bringing every object's picture to a 256-pixel tile from its file.

#include "BenchSupport.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/ContactSheet/ContactSheet.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/PlaceTree/PlaceTree.h"
#include "TessarinCore/Picture/ExportPictureWriting.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <map>

using namespace tessarin;

namespace {

// Created on the first call and removed with its contents when statics are destroyed after main.
// The libraries opened inside it must be let go earlier, which main does by clearing
// sheetLibraries.
QTemporaryDir& printBenchFolder() {
    static QTemporaryDir dir;
    return dir;
}

// Times the master writer alone: the picture is filled before the loop, and the libvips comparison
// runs after it on the same pixels. The argument picks the depth for both, 0 for 8 bits and
// anything else for 16.
void AdobeRgbMaster(benchmark::State& state) {
    LinearImage image;
    image.width = 6000;
    image.height = 4000;
    image.pixels.resize(size_t(image.width) * size_t(image.height) * 3);
    // A ramp from 0 to 4092/4093, so no sample reaches 1. As 4093 is not a multiple of 3, each
    // repeat starts on another channel: sample 4093 is 0 again, but in green.
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = float(i % 4093) / 4093.0f;
    const QString to = printBenchFolder().filePath(QStringLiteral("master.tif"));
    const bool sixteenBits = state.range(0) != 0;
    for (auto _ : state)
        writeAdobeRgbTiff(image, to, sixteenBits, std::nullopt, std::nullopt, 8);
    detail::ensureVips();
    const QString vipsTo = printBenchFolder().filePath(QStringLiteral("vips-master.tif"));
    // libvips reads image.pixels in place without copying, so the vector must stay alive and
    // unresized until the lambda is done. The operations are lazy: the matrix, curve and cast run
    // when tiffsave pulls the pixels.
    const double vipsMs = bench::bestUncachedVipsMs(3, [&] {
        const vips::VImage linear =
            vips::VImage::new_from_memory(image.pixels.data(), image.pixels.size() * sizeof(float),
                                          image.width, image.height, 3, VIPS_FORMAT_FLOAT);
        // Linear sRGB to linear Adobe RGB (1998), then its 2.2 curve.
        const vips::VImage toAdobe =
            vips::VImage::new_matrixv(3, 3, 0.7152, 0.2848, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0412, 0.9588);
        // Full scale of the chosen depth, applied after the curve: linear 0.5 becomes about 0.73,
        // which is 186 in 8 bits. The matrix has no negative entries, so pow never meets a
        // negative value here.
        const double top = sixteenBits ? 65535.0 : 255.0;
        linear.recomb(toAdobe)
            .pow(1 / 2.2)
            .linear(top, 0.0)
            .cast(sixteenBits ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR)
            .tiffsave(vipsTo.toUtf8().data(),
                      vips::VImage::option()->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_DEFLATE));
    });
    bench::reportAnchor(state, "vips_tiffsave_ms", vipsMs);
}
BENCHMARK(AdobeRgbMaster)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("sixteenBits")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct SheetLibrary {
    std::shared_ptr<TessarinLibrary> library;
    std::vector<qint64> ids;
};

// Being a map, it keeps its entries in place as others are added, so the references sheetLibrary
// hands out last until the map is cleared.
std::map<int, SheetLibrary> sheetLibraries; // ended before the application

// A library of `count` objects sharing one 6000 × 4000 calibrated JPEG, made once per count however
// often a benchmark runs.
const SheetLibrary& sheetLibrary(int count) {
    auto& made = sheetLibraries;
    if (const auto found = made.find(count); found != made.end())
        return found->second;
    auto library =
        TessarinLibrary::open(printBenchFolder().filePath(QStringLiteral("sheets-%1").arg(count)), true);
    // QImage::save does not create missing folders, so this one has to exist before the JPEG is
    // written.
    QDir(library->root()).mkpath(QStringLiteral("derivatives"));
    QImage picture(6000, 4000, QImage::Format_RGB32);
    // Each channel repeats every 256 steps: pixel (300, 10) gets red 44, green 10 and blue 38.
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
            // Read before the next insert, which would replace the last row id with that of the
            // derivative.
            ids.push_back(db.lastInsertRowId());
            db.execute(
                QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'calibrated', ?)"),
                {ids.back(), stored});
        }
    });
    return made[count] = SheetLibrary{library, ids};
}

// libvips bringing each object's picture from its file to a 256-pixel tile, the least a page of them
// must decode.
void reportTilesAnchor(benchmark::State& state, const SheetLibrary& sheet) {
    detail::ensureVips();
    const std::string file =
        sheet.library->url(QStringLiteral("derivatives/shared_calibrated.jpg")).toStdString();
    const double vipsMs = bench::bestUncachedVipsMs(3, [&] {
        // The thumbnail is lazy and its width is known without the pixels, so copy_memory is what
        // forces the decoding. The same file is decoded anew for each id, 16 or 40 times a run.
        for (size_t i = 0; i < sheet.ids.size(); ++i)
            benchmark::DoNotOptimize(vips::VImage::thumbnail(file.c_str(), 256).copy_memory().width());
    });
    bench::reportAnchor(state, "vips_tiles_ms", vipsMs);
}

void ContactSheetPage(benchmark::State& state) {
    const auto& [library, ids] = sheetLibrary(16);
    for (auto _ : state)
        benchmark::DoNotOptimize(contactSheetPreview(*library, ids, ContactSheetOptions{}, 0, 534));
    state.counters["objects"] = double(ids.size());
    // This second call finds the library already made and only looks it up.
    reportTilesAnchor(state, sheetLibrary(16));
}
BENCHMARK(ContactSheetPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void CorrelationTreePage(benchmark::State& state) {
    const auto& [library, ids] = sheetLibrary(40);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlaceTree::preview(*library, ids, PlaceTreeOptions{}, 1068));
    state.counters["objects"] = double(ids.size());
    reportTilesAnchor(state, sheetLibrary(40));
}
BENCHMARK(CorrelationTreePage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Qt reads this variable while the application object is constructed, so it must be set first;
    // no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sheetLibraries.clear();
    return 0;
}
