#pragma once

#include <QString>
#include <optional>

namespace tessarin::ExposureValue {

// The photograph's exposure value from its EXIF exposure time t, f-number N and ISO speed:
// log2(N² / t) − log2(ISO / 100); nothing when one is missing or not positive. Cached per path;
// safe from any thread.
std::optional<double> of(const QString& path);

// The same from the three values themselves.
std::optional<double> fromExif(std::optional<double> exposureTime, std::optional<double> fNumber,
                               std::optional<double> iso);

} // namespace tessarin::ExposureValue
