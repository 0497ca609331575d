// The whole photograph import (hash, camera facts, preview, thumbnail, colours, feature print and
// catalogue rows) of a folder of generated 24-megapixel camera JPEGs, against `vips thumbnail` of the
// same files to the thumbnail size as the floor of what libvips itself does, against the same work
// done by the commands (`vips thumbnail` to the preview, the preview to the thumbnail, `sha256sum`)
// one file after another, and against those commands run side by side on every core (`xargs -P`
// with the machine's processor count): the parallel floor. The import runs as wide as the machine,
// and once more one file at a time, as it did before it had a pool. Peak: the process's resident
// high-water mark over the import as wide as the machine. The number of files is 200, or
// TESSARIN_IMPORT_BENCH_FILES.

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
#include <QThread>

#include <malloc.h>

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

        QTemporaryDir parallelOut;
        const int cores = QThread::idealThreadCount();
        QElapsedTimer parallelTimer;
        parallelTimer.start();
        {
            QProcess process;
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.setStandardOutputFile(QProcess::nullDevice());
            // Each file's outputs have names of their own, so that the commands never share one.
            process.start(
                QStringLiteral("xargs"),
                {QStringLiteral("-0"), QStringLiteral("-P"), QString::number(cores), QStringLiteral("-I{}"),
                 QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("n=$(basename \"$1\"); vips thumbnail \"$1\" \"$2/$n.p.jpg\" %1 && "
                                "vips thumbnail \"$2/$n.p.jpg\" \"$2/$n.t.jpg\" %2 && sha256sum \"$1\"")
                     .arg(previewMaxPixel)
                     .arg(thumbMaxPixel),
                 QStringLiteral("sh"), QStringLiteral("{}"), parallelOut.path()});
            process.waitForStarted();
            process.write(files.join(QChar(0)).toUtf8());
            process.closeWriteChannel();
            process.waitForFinished(-1);
        }
        const double parallelFloorMs = double(parallelTimer.nsecsElapsed()) / 1e6 / files.size();

        auto importMsPerFile = [&](int workers) {
            QTemporaryDir root;
            const auto library = TessarinLibrary::open(root.path(), true);
            QElapsedTimer importTimer;
            importTimer.start();
            const ImportResult result = importFiles(*library, files, std::nullopt, {}, {}, workers);
            const double ms = double(importTimer.nsecsElapsed()) / 1e6 / files.size();
            if (result.progress.imported != files.size())
                state.SkipWithError("not every file was imported");
            return ms;
        };
        malloc_trim(0); // the memory the generated files and the commands' output took is not the import's
        state.counters["resident_before_MiB"] = bench::residentMiB();
        bench::resetPeakResident();
        const double importMs = importMsPerFile(0);
        const double peakMiB = bench::peakResidentMiB();
        const double oneAtATimeMs = importMsPerFile(1);

        state.counters["floor_ms_per_file"] = floorMs;
        state.counters["import_ms_per_file"] = importMs;
        state.counters["ratio"] = importMs / floorMs;
        state.counters["same_work_ms_per_file"] = sameWorkMs;
        state.counters["ratio_same_work"] = importMs / sameWorkMs;
        state.counters["parallel_floor_ms_per_file"] = parallelFloorMs;
        state.counters["aim_ratio_parallel_floor"] = 1.5;
        state.counters["ratio_parallel_floor"] = importMs / parallelFloorMs;
        state.counters["one_at_a_time_ms_per_file"] = oneAtATimeMs;
        state.counters["ratio_one_at_a_time_same_work"] = oneAtATimeMs / sameWorkMs;
        state.counters["cores"] = cores;
        state.counters["aim_peak_MiB"] = 640;
        state.counters["peak_MiB"] = peakMiB;
        state.counters["files"] = double(files.size());
    }
}
BENCHMARK(ThumbnailFloorAndWholeImport)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

TESSARIN_BENCHMARK_MAIN()
