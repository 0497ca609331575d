#pragma once

#include <QString>
#include <optional>

namespace tessarin::RawBitDepth {

// The bits per sample a camera raw file records: the stated sample size where the format states one,
// else the bits its white level needs. None when the file cannot be read or does not say.
std::optional<int> read(const QString& path);

} // namespace tessarin::RawBitDepth
