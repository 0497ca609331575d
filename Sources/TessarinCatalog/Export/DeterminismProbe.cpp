#include "TessarinCatalog/Export/DeterminismProbe.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Export/ExportDevelopment.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectPictures/DevelopInputs.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/JpegWriting.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

namespace tessarin::DeterminismProbe {

namespace {

// The picture as four 16-bit values a pixel, its linear values clamped to full scale, alpha opaque.
std::vector<quint16> probeValues(const LinearImage& image) {
    const size_t count = size_t(image.width) * size_t(image.height);
    std::vector<quint16> values(count * 4, 65535);
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < 3; ++c)
            values[i * 4 + c] = quint16(std::lround(std::clamp(image.pixels[i * 3 + c], 0.0f, 1.0f) * 65535));
    return values;
}

QString valuesFingerprint(const std::vector<quint16>& values) {
    QByteArray bytes;
    bytes.reserve(qsizetype(values.size() * 2));
    for (quint16 value : values) {
        bytes.append(char(value & 0xFF));
        bytes.append(char(value >> 8));
    }
    return fingerprint(bytes, 6);
}

QByteArray pixelBytes(const Picture& picture) {
    const std::vector<std::uint8_t> pixels = picture.srgb8Pixels();
    return QByteArray(reinterpret_cast<const char*>(pixels.data()), qsizetype(pixels.size()));
}

// Runs `each` on `runs` threads at once and tallies the keys they give.
template <typename Each> QString concurrentTally(int runs, Each each) {
    std::map<QString, int> tally;
    std::mutex lock;
    std::vector<std::thread> threads;
    for (int run = 0; run < runs; ++run)
        threads.emplace_back([&] {
            const std::optional<QString> key = each();
            if (!key)
                return;
            std::lock_guard guard(lock);
            ++tally[*key];
        });
    for (std::thread& thread : threads)
        thread.join();
    return tallyText(tally);
}

} // namespace

QString fingerprint(const QByteArray& bytes, int digestBytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(digestBytes).toHex());
}

QString tallyText(const std::map<QString, int>& tally) {
    QStringList entries;
    for (const auto& [key, count] : tally)
        entries << key + QChar(0x00D7) + QString::number(count);
    return entries.join(' ');
}

qint64 differ(const std::vector<quint16>& a, const std::vector<quint16>& b) {
    const size_t shorter = std::min(a.size(), b.size());
    qint64 count = 0;
    for (size_t i = 0; i < shorter; ++i)
        if (a[i] != b[i])
            ++count;
    return count + qint64(std::max(a.size(), b.size()) - shorter);
}

QStringList determinismProbe(const TessarinLibrary& library, qint64 id) {
    QStringList lines;
    const std::optional<LinearImage> first = exportPicture(library, id, false);
    const std::optional<LinearImage> second = exportPicture(library, id, false);
    if (first && second) {
        const std::vector<quint16> a = probeValues(*first);
        lines << QStringLiteral("export: %1 of %2 values differ; sha %3")
                     .arg(differ(a, probeValues(*second)))
                     .arg(a.size())
                     .arg(valuesFingerprint(a));
    }
    const std::optional<QString> original = originalPath(library.catalog(), id);
    if (!original)
        return lines;
    DevelopCache cache(2400);
    CalibratedDevelop::Development development = developmentOf(library.catalog(), id, *original);
    development.cache = &cache;
    development.scale = 0.35f;
    const std::optional<LinearImage> stage = CalibratedDevelop::image(development);
    if (!stage)
        return lines;
    const std::vector<quint16> once = probeValues(*stage);
    lines << QStringLiteral("stage render: %1 values differ; sha %2")
                 .arg(differ(once, probeValues(*stage)))
                 .arg(valuesFingerprint(once));
    return lines;
}

QStringList decodeProbe(const TessarinLibrary& library, qint64 id) {
    const std::optional<QString> original = originalPath(library.catalog(), id);
    if (!original)
        return {};
    std::map<QString, int> decoded, stored, drawn;
    for (int round = 0; round < 6; ++round) {
        const LinearImage linear = LinearImage::of(ChartReader::decoded(*original));
        if (!linear.isEmpty())
            ++decoded[fingerprint(QByteArray(reinterpret_cast<const char*>(linear.pixels.data()),
                                             qsizetype(linear.pixels.size() * sizeof(float))),
                                  6)];
        const Picture picture = ImageSource(*original).decode();
        if (picture.isNull())
            continue;
        ++stored[fingerprint(pixelBytes(picture), 6)];
        ++drawn[fingerprint(pixelBytes(render(picture, picture.width(), picture.height())), 6)];
    }
    return {QStringLiteral("decoded: ") + tallyText(decoded), QStringLiteral("stored: ") + tallyText(stored),
            QStringLiteral("drawn: ") + tallyText(drawn)};
}

QStringList decodeStress(const TessarinLibrary& library, qint64 id) {
    const std::optional<QString> original = originalPath(library.catalog(), id);
    if (!original)
        return {};
    const QString path = *original;
    return {QStringLiteral("default: ") + concurrentTally(64, [path]() -> std::optional<QString> {
                const Picture picture = ImageSource(path).decode();
                const QByteArray bytes = pixelBytes(picture);
                if (bytes.isEmpty())
                    return std::nullopt;
                return fingerprint(bytes, 5) + QStringLiteral(" (row %1)").arg(picture.width() * 3);
            })};
}

QStringList encodeStress(const TessarinLibrary& library, qint64 id) {
    const std::optional<QString> original = originalPath(library.catalog(), id);
    if (!original)
        return {};
    const Picture picture = ChartReader::decoded(*original);
    if (picture.isNull())
        return {};
    return {QStringLiteral("default: ") + concurrentTally(16, [picture]() -> std::optional<QString> {
                try {
                    return fingerprint(jpegBytes(picture, 0.9), 5);
                } catch (const std::exception& error) {
                    qCInfo(logCatalog).noquote() << "Encode probe:" << error.what();
                    return std::nullopt;
                }
            })};
}

} // namespace tessarin::DeterminismProbe
