// Decoding and thumbnails of a 24-megapixel camera JPEG, against the `vips thumbnail` command as the
// floor of what libvips itself does.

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

void FullDecode(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(decodedPicture(cameraJpeg()).width());
}
BENCHMARK(FullDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void PreviewThumbnail(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageSource(cameraJpeg()).thumbnail(previewMaxPixel).width());
}
BENCHMARK(PreviewThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void VipsThumbnailCommand(benchmark::State& state) {
    QTemporaryDir out;
    for (auto _ : state) {
        QProcess::execute(QStringLiteral("vips"),
                          {QStringLiteral("thumbnail"), cameraJpeg(), out.filePath(QStringLiteral("t.jpg")),
                           QStringLiteral("2000")});
    }
}
BENCHMARK(VipsThumbnailCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void GenerateDerivatives(benchmark::State& state) {
    QTemporaryDir library;
    for (auto _ : state)
        benchmark::DoNotOptimize(generateDerivatives(library.path(), QStringLiteral("bench"), cameraJpeg()));
}
BENCHMARK(GenerateDerivatives)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void GridThumbnailThroughTheCache(benchmark::State& state) {
    for (auto _ : state) {
        PictureCache cache(192 << 20, 4);
        benchmark::DoNotOptimize(cache.loadNow(cameraJpeg(), 256).width());
    }
}
BENCHMARK(GridThumbnailThroughTheCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void CachedThumbnailLookup(benchmark::State& state) {
    PictureCache cache(192 << 20, 4);
    cache.loadNow(cameraJpeg(), 256);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.cached(cameraJpeg(), 256).width());
}
BENCHMARK(CachedThumbnailLookup);

void HashCameraFile(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(sha256(cameraJpeg()));
}
BENCHMARK(HashCameraFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void FeaturePrintOfPreview(benchmark::State& state) {
    const Picture preview = ImageSource(cameraJpeg()).thumbnail(previewMaxPixel);
    for (auto _ : state)
        benchmark::DoNotOptimize(featurePrint(preview));
}
BENCHMARK(FeaturePrintOfPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
