/*
 * Works out a photograph's exposure value from the EXIF that ImageSource reads and remembers it
 * per path. The arithmetic is kept apart from the file access, so it can be used on bare numbers.
 */
#include "TessarinCore/Picture/ExposureValue.h"

#include "TessarinCore/Picture/ImageSource.h"

#include <QVariantList>
#include <cmath>
#include <map>
#include <mutex>

namespace tessarin::ExposureValue {

namespace {

// A number, or the first of a list of numbers (ISO speeds come as a list).
std::optional<double> numberIn(const QVariant& value) {
    const QVariant first = value.typeId() == QMetaType::QVariantList && !value.toList().isEmpty()
                               ? value.toList().constFirst()
                               : value;
    bool ok = false;
    const double number = first.toDouble(&ok);
    return ok && first.isValid() ? std::optional<double>(number) : std::nullopt;
}

} // namespace

std::optional<double> fromExif(std::optional<double> exposureTime, std::optional<double> fNumber,
                               std::optional<double> iso) {
    // The logarithms need positive arguments and the exposure time is a divisor, so zero and
    // negative values stop here.
    if (!exposureTime || !fNumber || !iso || *exposureTime <= 0 || *fNumber <= 0 || *iso <= 0)
        return std::nullopt;
    // At f/4, 1/4 s and ISO 400 this is log2(16 / 0.25) − log2(4) = 6 − 2 = 4.
    return std::log2(*fNumber * *fNumber / *exposureTime) - std::log2(*iso / 100);
}

std::optional<double> of(const QString& path) {
    static std::mutex lock;
    static std::map<QString, std::optional<double>> cache;
    {
        // Held for the lookup alone, so a slow file read does not block other threads.
        std::lock_guard guard(lock);
        if (auto found = cache.find(path); found != cache.end())
            return found->second;
    }
    const ImageSource source(path);
    const QVariantMap& exif = source.properties().exif;
    const std::optional<double> value = fromExif(numberIn(exif.value(QStringLiteral("ExposureTime"))),
                                                 numberIn(exif.value(QStringLiteral("FNumber"))),
                                                 numberIn(exif.value(QStringLiteral("ISOSpeedRatings"))));
    std::lock_guard guard(lock);
    // Two threads may have read the same path meanwhile; emplace keeps the first entry. A missing
    // value is remembered too.
    cache.emplace(path, value);
    return value;
}

} // namespace tessarin::ExposureValue
