#pragma once

// Camera raw files through LibRaw. Include only from the picture sources.

#include <QString>

#include "TessarinCore/Picture/VipsSupport.h"

#include <optional>

namespace tessarin::detail {

struct RawFacts {
    int width = 0; // the developed picture as stored, before the camera's orientation
    int height = 0;
    int orientation = 1;
    QString make;
    QString model;
};

// The raw file's facts without developing it; none when LibRaw does not take the file.
std::optional<RawFacts> readRawFacts(const QString& path);

// The developed picture as 16-bit sRGB, the sensor's white at full scale. `upright` turns it by the camera's
// orientation; `halfSize` develops at half the sides, enough for thumbnails.
std::optional<vips::VImage> developRaw(const QString& path, bool upright, bool halfSize);

} // namespace tessarin::detail
