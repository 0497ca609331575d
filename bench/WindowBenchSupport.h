#pragma once
// What the window benchmarks share: camera-sized photographs, the process's CPU time and resident
// memory, and a wait until the program's background work is done.

#include "BenchSupport.h"
#include "TessarinCore/Picture/VipsSupport.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Model/AppModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <string>
#include <sys/resource.h>

namespace bench {

// `count` different 24-megapixel camera JPEGs in `folder`: a noisy ramp with a rectangle of its own.
inline QStringList cameraPhotographs(const QString& folder, int count) {
    tessarin::detail::ensureVips();
    const vips::VImage xy = vips::VImage::xyz(6000, 4000);
    const vips::VImage ramp = (xy[0] * 0.03 + xy[1] * 0.02).cast(VIPS_FORMAT_FLOAT);
    const vips::VImage noise = vips::VImage::gaussnoise(6000, 4000, vips::VImage::option()->set("sigma", 18));
    const vips::VImage base =
        vips::VImage::bandjoin({ramp + noise, ramp * 0.7 + noise + 40, ramp * 0.4 + noise + 90})
            .cast(VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
            .copy_memory();
    QStringList files;
    for (int i = 0; i < count; ++i) {
        vips::VImage image = base.copy_memory();
        image.draw_rect({double(i * 37 % 256), double(i * 91 % 256), double(i * 53 % 256)}, (i * 211) % 4000,
                        (i * 157) % 2500, 1500, 1200, vips::VImage::option()->set("fill", true));
        const QString file =
            QDir(folder).filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        image.write_to_file((file.toStdString() + "[Q=92]").c_str());
        files << file;
    }
    return files;
}

inline double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Both pools idle for half a second in a row: the work a step started is done. The loop sleeps
// between checks, so that the wait itself costs no CPU.
inline void waitUntilIdle(tessarin::AppModel& model) {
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

// Runs the benchmarks in an offscreen application with the program's fonts.
inline int runWindowBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tessarin::Fonts::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
