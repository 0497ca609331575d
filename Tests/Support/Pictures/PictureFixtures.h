#pragma once

// Pictures drawn and written by the tests themselves, with libvips and Exiv2.

#include "TessarinCore/Picture/VipsSupport.h"

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace tessarin::test {

// A picture of one colour all over, encoded as a file of this format ("PNG", "JPEG") holds it.
QByteArray filledPicture(QSize size, QColor colour, const char* format);

// White, with a red block in the top-left quarter and a blue block in the bottom-right quarter, so
// that its orientation can be read back from its pixels.
vips::VImage drawMarked(int width, int height);

// Grain over every 8-bit level in every band, so that no level of a picture table goes unread.
vips::VImage levelNoise(int width, int height);

// The picture tagged with the Adobe RGB (1998) profile.
vips::VImage inAdobeRgb(const vips::VImage& image);

// A deterministic drawing of a few coloured discs and bars over a gradient; different seeds give
// unrelated pictures.
vips::VImage drawScene(unsigned seed, int width = 480, int height = 360);

// Writes with the saver the file name's extension picks; `options` as in "[Q=95]".
void save(const vips::VImage& image, const QString& path, const char* options = "");

// Writes with the saver the file name's extension picks; `orientation` other than 1 is written as the
// EXIF orientation tag.
void savePicture(const vips::VImage& image, const QString& path, int orientation = 1);

// Sets EXIF tags (Exiv2 keys such as "Exif.Image.Make") on a written file.
void setExif(const QString& path, const std::map<std::string, std::string>& tags);

// Writes a camera raw file in the DNG form (an uncompressed 16-bit RGGB mosaic with the DNG tags a raw
// developer needs) of the picture drawMarked draws: white, red top-left quarter, blue bottom-right.
void writeDng(const QString& path, int width, int height);
// Writes a DNG of linear sRGB light (interleaved, 1 is the sensor's white) as stored, with this TIFF
// orientation.
void writeDng(const QString& path, int width, int height, const std::vector<float>& linearRgb,
              int orientation);

// The mean colour of a rectangle of an image file, as decoded and turned upright.
std::vector<double> meanColor(const QString& path, int left, int top, int width, int height);

} // namespace tessarin::test
