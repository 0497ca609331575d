// Calibrated development of a 24-megapixel photograph with a reference card's profile, against
// `vips icc_transform` through the card's written ICC profile: both read the same JPEG and write a
// JPEG of quality 92. Streamed, as an export writes it, and in memory, as a look that needs the whole
// picture develops it.

#include "BenchSupport.h"
#include "Pictures/CardFixtures.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/ICCProfile.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace tessarin;

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// A 6000 × 4000 JPEG with gradients and fine noise, so that it encodes and decodes like a photograph.
const QString& cameraJpeg() {
    static const QString path = [] {
        detail::ensureVips();
        const QString file = folder().filePath("camera.jpg");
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

const QString& cardProfile() {
    static const QString path = [] {
        const QString file = folder().filePath("card.icc");
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(*ICCProfile::data(*test::warmCastCard().profile, "TESSARIN bench", "No rights reserved.",
                                    "2026-01-01"));
        return file;
    }();
    return path;
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The vips command applying the same card profile to the same picture: the anchor, best of three.
double vipsIccTransformCommandMs() {
    const QString out = folder().filePath("vips.jpg");
    return bench::bestMs(3, [&] {
        QProcess::execute(QStringLiteral("vips"),
                          {QStringLiteral("icc_transform"), cameraJpeg(), out + "[Q=92]",
                           QStringLiteral("srgb"), QStringLiteral("--input-profile"), cardProfile(),
                           QStringLiteral("--embedded=false")});
    });
}

template <typename Write> void developWithCardProfile(benchmark::State& state, Write&& write) {
    CalibratedDevelop::Development development;
    development.original = cameraJpeg();
    development.card = test::warmCastCard();
    const QString out = folder().filePath("developed.jpg");
    const double anchorMs = vipsIccTransformCommandMs();
    for (auto _ : state)
        write(development, out);
    state.counters["peak_MiB"] = peakMiB();
    bench::reportAnchor(state, "vips_icc_transform_ms", anchorMs);
}

void DevelopWithCardProfile(benchmark::State& state) {
    developWithCardProfile(state, [](const CalibratedDevelop::Development& development, const QString& out) {
        writePicture(CalibratedDevelop::streamedPicture(development), out, PictureFileType::jpeg, 0.92);
    });
    state.counters["aim_ratio"] = 1.3;
}
BENCHMARK(DevelopWithCardProfile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void DevelopWithCardProfileInMemory(benchmark::State& state) {
    developWithCardProfile(state, [](const CalibratedDevelop::Development& development, const QString& out) {
        std::optional<LinearImage> developed = CalibratedDevelop::image(development);
        writePicture(std::move(*developed).intoPicture(), out, PictureFileType::jpeg, 0.92);
    });
}
BENCHMARK(DevelopWithCardProfileInMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
