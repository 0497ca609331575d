#include "TessarinCore/Assessment/RawBitDepth.h"

#include <QFile>

#include <libraw/libraw.h>

#include <cmath>
#include <memory>

namespace tessarin::RawBitDepth {

std::optional<int> read(const QString& path) {
    const auto raw = std::make_unique<LibRaw>();
    if (raw->open_file(QFile::encodeName(path).constData()) != LIBRAW_SUCCESS)
        return std::nullopt;
    const libraw_colordata_t& color = raw->imgdata.color;
    if (color.raw_bps > 0)
        return int(color.raw_bps);
    if (color.maximum > 0)
        return int(std::ceil(std::log2(double(color.maximum) + 1)));
    return std::nullopt;
}

} // namespace tessarin::RawBitDepth
