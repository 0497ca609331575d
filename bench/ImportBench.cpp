// The whole photograph import (hash, camera facts, preview, thumbnail, colours, feature print and
// catalogue rows) of a folder of generated 24-megapixel camera JPEGs, against `vips thumbnail` of the
// same files to the thumbnail size as the floor of what libvips itself does, and against the same
// work done by the commands (`vips thumbnail` to the preview, the preview to the thumbnail,
// `sha256sum`). Peak: the process's resident high-water mark over the import alone. The number of
// files is 200, or TESSARIN_IMPORT_BENCH_FILES.

#include "BenchSupport.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Picture/Derivatives.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

using namespace tessarin;

namespace {

int fileCount() {
    const int asked = qEnvironmentVariableIntValue("TESSARIN_IMPORT_BENCH_FILES");
    return asked > 0 ? asked : 200;
}

// 6000 × 4000 JPEGs with gradients and fine noise, so that they encode and decode like photographs;
// each carries its own number in a block of colour, so that every file has its own hash and print.
const QStringList& cameraFolder() {
    static QTemporaryDir dir;
    static const QStringList files = [] {
        detail::ensureVips();
        const vips::VImage xy = vips::VImage::xyz(6000, 4000);
        const vips::VImage ramp = (xy[0] * 0.03 + xy[1] * 0.02).cast(VIPS_FORMAT_FLOAT);
        const vips::VImage noise =
            vips::VImage::gaussnoise(6000, 4000, vips::VImage::option()->set("sigma", 18));
        const vips::VImage base =
            vips::VImage::bandjoin({ramp + noise, ramp * 0.7 + noise + 40, ramp * 0.4 + noise + 90})
                .cast(VIPS_FORMAT_UCHAR)
                .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
                .copy_memory();
        QStringList list;
        for (int i = 0; i < fileCount(); ++i) {
            vips::VImage image = base.copy_memory();
            image.draw_rect({double(i * 37 % 256), double(i * 91 % 256), double(i * 53 % 256)},
                            (i * 211) % 4000, (i * 157) % 2500, 1500, 1200,
                            vips::VImage::option()->set("fill", true));
            const QString file = dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
            image.write_to_file((file.toStdString() + "[Q=92]").c_str());
            list << file;
        }
        return list;
    }();
    return files;
}

void ThumbnailFloorAndWholeImport(benchmark::State& state) {
    const QStringList& files = cameraFolder();
    for (auto _ : state) {
        QTemporaryDir out;
        QElapsedTimer floorTimer;
        floorTimer.start();
        for (const QString& file : files)
            QProcess::execute(QStringLiteral("vips"),
                              {QStringLiteral("thumbnail"), file, out.filePath(QStringLiteral("t.jpg")),
                               QString::number(thumbMaxPixel)});
        const double floorMs = double(floorTimer.nsecsElapsed()) / 1e6 / files.size();

        QElapsedTimer sameWorkTimer;
        sameWorkTimer.start();
        const QString preview = out.filePath(QStringLiteral("p.jpg"));
        for (const QString& file : files) {
            QProcess::execute(QStringLiteral("vips"),
                              {QStringLiteral("thumbnail"), file, preview, QString::number(previewMaxPixel)});
            QProcess::execute(QStringLiteral("vips"),
                              {QStringLiteral("thumbnail"), preview, out.filePath(QStringLiteral("t.jpg")),
                               QString::number(thumbMaxPixel)});
            QProcess process;
            process.setStandardOutputFile(QProcess::nullDevice());
            process.start(QStringLiteral("sha256sum"), {file});
            process.waitForFinished();
        }
        const double sameWorkMs = double(sameWorkTimer.nsecsElapsed()) / 1e6 / files.size();

        QTemporaryDir root;
        const auto library = TessarinLibrary::open(root.path(), true);
        bench::resetPeakResident(); // the generated files are not the import's
        QElapsedTimer importTimer;
        importTimer.start();
        const ImportResult result = importFiles(*library, files, std::nullopt);
        const double importMs = double(importTimer.nsecsElapsed()) / 1e6 / files.size();
        if (result.progress.imported != files.size())
            state.SkipWithError("not every file was imported");

        state.counters["floor_ms_per_file"] = floorMs;
        state.counters["import_ms_per_file"] = importMs;
        state.counters["ratio"] = importMs / floorMs;
        state.counters["same_work_ms_per_file"] = sameWorkMs;
        state.counters["ratio_same_work"] = importMs / sameWorkMs;
        state.counters["aim_peak_MiB"] = 384;
        state.counters["peak_MiB"] = bench::peakResidentMiB();
        state.counters["files"] = double(files.size());
    }
}
BENCHMARK(ThumbnailFloorAndWholeImport)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

TESSARIN_BENCHMARK_MAIN()
