#pragma once

// Include only from the picture sources: it brings libvips in.

#include "TessarinCore/Picture/VipsSupport.h"

#include <QByteArray>

namespace tessarin::detail {

// The sRGB profile as ICC bytes, made once.
const QByteArray& srgbProfile();

// An 8-bit sRGB image encoded as a JPEG of the given quality (1 to 100) that says what it holds to
// any reader: the sRGB profile embedded and the EXIF colour space sRGB (libvips alone leaves the
// profile out and calls the colour space "Uncalibrated"). Other metadata on the image goes along.
QByteArray labelledSrgbJpeg(vips::VImage srgb8, int quality);

} // namespace tessarin::detail
