// Exporting objects photographed at 6000 × 4000 as JPEG pictures with their XMP records: the time
// per object and the peak resident memory of the process while it exports (VmHWM, reset after the
// library is made), beside the anchor of the `vips icc_transform` command turning the same original
// into an sRGB JPEG, timed in the same run.

#include "BenchSupport.h"
#include "TessarinCatalog/Export/ExportDispatch.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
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

// A 6000 × 4000 JPEG with gradients and fine noise, so that it encodes and decodes like a photograph.
QByteArray cameraJpegBytes() {
    detail::ensureVips();
    const vips::VImage xy = vips::VImage::xyz(6000, 4000);
    const vips::VImage ramp = (xy[0] * 0.03 + xy[1] * 0.02).cast(VIPS_FORMAT_FLOAT);
    const vips::VImage noise = vips::VImage::gaussnoise(6000, 4000, vips::VImage::option()->set("sigma", 18));
    const vips::VImage rgb =
        vips::VImage::bandjoin({ramp + noise, ramp * 0.7 + noise + 40, ramp * 0.4 + noise + 90});
    void* buffer = nullptr;
    size_t size = 0;
    rgb.cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .write_to_buffer(".jpg", &buffer, &size, vips::VImage::option()->set("Q", 92));
    QByteArray bytes(static_cast<const char*>(buffer), qsizetype(size));
    g_free(buffer);
    return bytes;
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

} // namespace

BENCHMARK(ExportJpegWithRecords)->Arg(100)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

TESSARIN_BENCHMARK_MAIN()
