// Decoding and thumbnails of a 24-megapixel camera JPEG, against the `vips thumbnail` command as the
// floor of what libvips itself does, measured again beside each figure it anchors; the decode against
// libvips decoding the same file, the hash against `sha256sum`, the cached look-up against a plain hash
// map and the feature print against libvips shrinking the preview to the print's size.

#include "BenchSupport.h"

#include "TessarinCore/Picture/Derivatives.h"
#include "TessarinCore/Picture/FileHash.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Picture/VipsSupport.h"
#include "TessarinCore/Similarity/FeaturePrint.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <unordered_map>

using namespace tessarin;

namespace {

// A 6000 × 4000 JPEG with gradients and fine noise, so that it encodes and decodes like a photograph.
const QString& cameraJpeg() {
    static QTemporaryDir dir;
    static const QString path = [] {
        detail::ensureVips();
        const QString file = dir.filePath("camera.jpg");
        const vips::VImage xy = vips::VImage::xyz(6000, 4000);
        const vips::VImage ramp = (xy[0] * 0.03 + xy[1] * 0.02).cast(VIPS_FORMAT_FLOAT);
        const vips::VImage noise =
            vips::VImage::gaussnoise(6000, 4000, vips::VImage::option()->set("sigma", 18));
        const vips::VImage rgb =
            vips::VImage::bandjoin({ramp + noise, ramp * 0.7 + noise + 40, ramp * 0.4 + noise + 90});
        rgb.cast(VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
            .write_to_file((file.toStdString() + "[Q=92]").c_str());
        return file;
    }();
    return path;
}

// The `vips thumbnail` command making a picture of `size` pixels from `file` into `out`.
void vipsThumbnail(const QString& file, const QString& out, int size) {
    QProcess::execute(QStringLiteral("vips"),
                      {QStringLiteral("thumbnail"), file, out, QString::number(size)});
}

double vipsThumbnailMs(int size) {
    QTemporaryDir out;
    return bench::bestMs(3,
                         [&] { vipsThumbnail(cameraJpeg(), out.filePath(QStringLiteral("t.jpg")), size); });
}

void FullDecode(benchmark::State& state) {
    // The first decode of the fresh file pays for reading it and for the process's first touch of
    // a picture's worth of memory; the anchor, measured after, pays neither.
    benchmark::DoNotOptimize(decodedPicture(cameraJpeg()).width());
    for (auto _ : state)
        benchmark::DoNotOptimize(decodedPicture(cameraJpeg()).width());
    const double vipsMs = bench::bestUncachedVipsMs(3, [] {
        benchmark::DoNotOptimize(
            vips::VImage::new_from_file(cameraJpeg().toUtf8().constData(),
                                        vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL))
                .copy_memory()
                .width());
    });
    bench::reportAnchor(state, "vips_decode_ms", vipsMs);
}
BENCHMARK(FullDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void PreviewThumbnail(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageSource(cameraJpeg()).thumbnail(previewMaxPixel).width());
    bench::reportAnchor(state, "vips_command_ms", vipsThumbnailMs(previewMaxPixel));
}
BENCHMARK(PreviewThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void VipsThumbnailCommand(benchmark::State& state) {
    QTemporaryDir out;
    for (auto _ : state)
        vipsThumbnail(cameraJpeg(), out.filePath(QStringLiteral("t.jpg")), previewMaxPixel);
}
BENCHMARK(VipsThumbnailCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void GenerateDerivatives(benchmark::State& state) {
    QTemporaryDir library;
    for (auto _ : state)
        benchmark::DoNotOptimize(generateDerivatives(library.path(), QStringLiteral("bench"), cameraJpeg()));
    // The same pictures by the command: the preview from the file, the thumbnail from the preview.
    QTemporaryDir out;
    const QString preview = out.filePath(QStringLiteral("p.jpg"));
    const double sameWorkMs = bench::bestMs(3, [&] {
        vipsThumbnail(cameraJpeg(), preview, previewMaxPixel);
        vipsThumbnail(preview, out.filePath(QStringLiteral("t.jpg")), thumbMaxPixel);
    });
    bench::reportAnchor(state, "vips_same_work_ms", sameWorkMs);
}
BENCHMARK(GenerateDerivatives)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void GridThumbnailThroughTheCache(benchmark::State& state) {
    for (auto _ : state) {
        PictureCache cache(192 << 20, 4);
        benchmark::DoNotOptimize(cache.loadNow(cameraJpeg(), 256).width());
    }
    bench::reportAnchor(state, "vips_command_ms", vipsThumbnailMs(256));
}
BENCHMARK(GridThumbnailThroughTheCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void CachedThumbnailLookup(benchmark::State& state) {
    PictureCache cache(192 << 20, 4);
    const QImage thumbnail = cache.loadNow(cameraJpeg(), 256);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.cached(cameraJpeg(), 256).width());
    // The same look-up in a plain hash map of as many pictures, without the cache's lock and ages.
    std::unordered_map<QString, QImage> plain;
    plain.reserve(size_t(cache.count()));
    plain.emplace(cameraJpeg(), thumbnail);
    constexpr int lookups = 1000000;
    const double plainMs = bench::bestMs(5, [&] {
        for (int i = 0; i < lookups; ++i)
            benchmark::DoNotOptimize(plain.find(cameraJpeg())->second.width());
    });
    bench::reportAnchor(state, "hash_map_lookup_ms", plainMs / lookups);
}
BENCHMARK(CachedThumbnailLookup);

void HashCameraFile(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(sha256(cameraJpeg()));
    const double commandMs = bench::bestMs(3, [] {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QStringLiteral("sha256sum"), {cameraJpeg()});
        process.waitForFinished();
    });
    bench::reportAnchor(state, "sha256sum_ms", commandMs);
}
BENCHMARK(HashCameraFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void FeaturePrintOfPreview(benchmark::State& state) {
    const Picture preview = ImageSource(cameraJpeg()).thumbnail(previewMaxPixel);
    for (auto _ : state)
        benchmark::DoNotOptimize(featurePrint(preview));
    // The least pass the print makes over the preview: libvips bringing the same picture to 64 × 64
    // and to CIE Lab, into memory.
    const vips::VImage image = detail::PictureAccess::image(preview);
    const double vipsMs = bench::bestMs(5, [&] {
        benchmark::DoNotOptimize(
            image.resize(64.0 / image.width(), vips::VImage::option()->set("vscale", 64.0 / image.height()))
                .colourspace(VIPS_INTERPRETATION_LAB)
                .copy_memory()
                .width());
    });
    bench::reportAnchor(state, "vips_resize_lab_ms", vipsMs);
}
BENCHMARK(FeaturePrintOfPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
