// Exporting objects photographed at 6000 × 4000 as JPEG pictures with their XMP records: the time
// per object and the peak resident memory of the process while it exports (VmHWM, reset after the
// library is made), beside the anchor of the `vips icc_transform` command turning the same original
// into an sRGB JPEG, timed in the same run. Then the development of one such object on the standard
// white ground, its matte sought on a preview-sized development (the export) or on the full-size
// picture (as the whole chain measures it at full size), in the same run.

#include "BenchSupport.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Export/ExportDevelopment.h"
#include "TessarinCatalog/Export/ExportDispatch.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectPictures/DevelopInputs.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

using namespace tessarin;

namespace {

QTemporaryDir& exportBenchFolder() {
    static QTemporaryDir dir;
    return dir;
}

// Three bands of 8-bit sRGB encoded as a JPEG at quality 92.
QByteArray srgbJpegBytes(const vips::VImage& rgb) {
    void* buffer = nullptr;
    size_t size = 0;
    rgb.cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .write_to_buffer(".jpg", &buffer, &size, vips::VImage::option()->set("Q", 92));
    QByteArray bytes(static_cast<const char*>(buffer), qsizetype(size));
    g_free(buffer);
    return bytes;
}

// A 6000 × 4000 JPEG with gradients and fine noise, so that it encodes and decodes like a photograph.
QByteArray cameraJpegBytes() {
    detail::ensureVips();
    const vips::VImage xy = vips::VImage::xyz(6000, 4000);
    const vips::VImage ramp = (xy[0] * 0.03 + xy[1] * 0.02).cast(VIPS_FORMAT_FLOAT);
    const vips::VImage noise = vips::VImage::gaussnoise(6000, 4000, vips::VImage::option()->set("sigma", 18));
    const vips::VImage rgb =
        vips::VImage::bandjoin({ramp + noise, ramp * 0.7 + noise + 40, ramp * 0.4 + noise + 90});
    return srgbJpegBytes(rgb);
}

struct Filled {
    std::shared_ptr<TessarinLibrary> library;
    std::vector<qint64> ids;
    QString firstOriginal;
};

// A library of `count` objects, each its own original (bytes after the end marker make every file
// distinct, so the import keeps them all); made once per count however often a benchmark runs.
const Filled& filledLibrary(int count) {
    static std::map<int, Filled> made;
    if (const auto found = made.find(count); found != made.end())
        return found->second;
    const QString root = exportBenchFolder().filePath(QStringLiteral("library-%1").arg(count));
    const QString photos = exportBenchFolder().filePath(QStringLiteral("photos-%1").arg(count));
    QDir().mkpath(photos);
    const QByteArray jpeg = cameraJpegBytes();
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/object-%2.jpg").arg(photos).arg(i);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(jpeg + QByteArray::number(i));
        files << path;
    }
    auto library = TessarinLibrary::open(root, true);
    const ImportResult result = importFiles(*library, files, std::nullopt);
    return made[count] = Filled{library, result.importedIDs, files.front()};
}

// What libvips alone does for the same picture: decode, turn into sRGB, encode at quality 92.
double vipsAnchorMs(const QString& original, const QString& to) {
    return bench::bestMs(3, [&] {
        QProcess::execute(QStringLiteral("vips"), {QStringLiteral("icc_transform"), original,
                                                   to + QStringLiteral("[Q=92]"), QStringLiteral("srgb")});
    });
}

void ExportJpegWithRecords(benchmark::State& state) {
    const auto& [library, ids, firstOriginal] = filledLibrary(int(state.range(0)));
    const QString out = exportBenchFolder().filePath(QStringLiteral("out-%1").arg(state.range(0)));
    QDir().mkpath(out);
    const double anchorMs =
        vipsAnchorMs(firstOriginal, exportBenchFolder().filePath(QStringLiteral("vips.jpg")));
    bench::resetPeakResident();
    for (auto _ : state) {
        const ExportSummary summary = exportSelection(*library, ids, ExportTarget::imageJpeg, out, false,
                                                      false, std::nullopt, LidoFiles{});
        benchmark::DoNotOptimize(summary.written());
    }
    state.counters["objects"] = double(ids.size());
    state.counters["s_per_object"] =
        benchmark::Counter(double(ids.size()) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    bench::reportAnchor(state, "vips_ms_per_object", anchorMs, double(ids.size()));
    state.counters["peak_MiB"] = bench::peakResidentMiB();
    state.counters["aim_peak_MiB"] = 512;
}

// A dark object in the middle third of a light ground with fine noise, 6000 × 4000, as a JPEG.
QByteArray objectOnGroundJpegBytes() {
    detail::ensureVips();
    const vips::VImage xy = vips::VImage::xyz(6000, 4000);
    const vips::VImage inside = (xy[0] >= 2000) & (xy[0] < 4000) & (xy[1] >= 1333) & (xy[1] < 2667);
    const vips::VImage noise = vips::VImage::gaussnoise(6000, 4000, vips::VImage::option()->set("sigma", 4));
    const vips::VImage rgb =
        inside.ifthenelse(std::vector<double>{40, 36, 30}, std::vector<double>{180, 180, 178}) + noise;
    return srgbJpegBytes(rgb);
}

struct WhiteObject {
    std::shared_ptr<TessarinLibrary> library;
    qint64 id = 0;
};

// One object on the standard white ground with its ground lifted, its box in the middle third.
const WhiteObject& whiteObject() {
    static const WhiteObject made = [] {
        const QString path = exportBenchFolder().filePath(QStringLiteral("white.jpg"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(objectOnGroundJpegBytes());
        file.close();
        auto library =
            TessarinLibrary::open(exportBenchFolder().filePath(QStringLiteral("white-library")), true);
        const qint64 id = importFiles(*library, {path}, std::nullopt).importedIDs.front();
        const Catalog& catalog = library->catalog();
        saveDetected(catalog, id, {2000, 1333, 2000, 1334}, 6000, 4000, std::nullopt, ObjectShape::outline);
        Presentation look = Presentation::chartTrue();
        look.standardWhite = true;
        look.backgroundExposure = 0.3;
        setPresentation(catalog, id, look, false);
        return WhiteObject{library, id};
    }();
    return made;
}

// Argument 1: the export's development; 0: the whole chain at full size, its matte sought there.
void ExportDevelopmentOnStandardWhite(benchmark::State& state) {
    const auto& [library, id] = whiteObject();
    const bool exported = state.range(0) == 1;
    bench::resetPeakResident();
    for (auto _ : state) {
        if (exported) {
            benchmark::DoNotOptimize(exportDevelopment(*library, id, false));
        } else {
            const Catalog& catalog = library->catalog();
            CalibratedDevelop::Development d = developmentOf(catalog, id, *originalPath(catalog, id));
            d.presentation = d.presentation.tidied();
            d.matteWindows = matteWindows(*library, id);
            d.matteAnywhereWhenNone = false;
            benchmark::DoNotOptimize(CalibratedDevelop::image(d));
        }
    }
    state.SetLabel(exported ? "matte on the preview" : "matte on the full picture");
    state.counters["peak_MiB"] = bench::peakResidentMiB();
}

} // namespace

BENCHMARK(ExportDevelopmentOnStandardWhite)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(ExportJpegWithRecords)->Arg(100)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

TESSARIN_BENCHMARK_MAIN()
