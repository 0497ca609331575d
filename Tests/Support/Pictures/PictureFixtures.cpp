/*
 * Makes test pictures in memory and as files, changes their metadata, and reads colours back for
 * comparison. Most drawings are libvips images that the saving functions encode by file name,
 * while the raw file is assembled byte by byte. For that, one overload paints linear light, the
 * other samples it into a colour mosaic, and a small directory writer lays out the tags, their
 * longer values and the samples. Drawing in place needs an image copied into memory first, and
 * tags are set on copies so that the caller's image keeps its own.
 */
#include "Pictures/PictureFixtures.h"
#include "TessarinCore/Picture/ExportPictureWriting.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <exiv2/exiv2.hpp>

#include <cstdint>

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <stdexcept>

namespace tessarin::test {

// The image format has no alpha channel, so only the colour's red, green and blue reach the file.
QByteArray filledPicture(QSize size, QColor colour, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The blocks measure a quarter of each side, so an 8 × 8 picture gets 2 × 2 blocks. Sides below 4
// would divide to 0 and are raised to 1 pixel.
vips::VImage drawMarked(int width, int height) {
    detail::ensureVips();
    // draw_rect paints into the image itself, so the white ground is first turned into 8-bit
    // pixels in memory of its own.
    vips::VImage image = vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3))
                             .new_from_image(std::vector<double>{255, 255, 255})
                             .cast(VIPS_FORMAT_UCHAR)
                             .copy_memory();
    image.draw_rect({255, 0, 0}, 0, 0, std::max(1, width / 4), std::max(1, height / 4),
                    vips::VImage::option()->set("fill", true));
    image.draw_rect({0, 0, 255}, width - std::max(1, width / 4), height - std::max(1, height / 4),
                    std::max(1, width / 4), std::max(1, height / 4),
                    vips::VImage::option()->set("fill", true));
    // The bands were built from a plain black image, so they are labelled as sRGB here for the
    // savers and converters that read the label.
    return image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

vips::VImage levelNoise(int width, int height) {
    const vips::VImage grain =
        vips::VImage::gaussnoise(width, height, vips::VImage::option()->set("sigma", 90));
    // One grain drives all three bands, the third falling as the others rise. The cast clips: 300
    // becomes 255 and -20 becomes 0.
    return vips::VImage::bandjoin({grain + 128, grain * 0.8 + 100, 200 - grain})
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Pixel values stay as they are; only the profile that gives them meaning is attached.
vips::VImage inAdobeRgb(const vips::VImage& image) {
    vips::VImage tagged = image.copy();
    const QByteArray& profile = adobeRgbProfile();
    // libvips keeps this pointer rather than a copy, and with a null free function it leaves the
    // bytes to their owner. The profile must therefore outlive the tagged image.
    tagged.set(VIPS_META_ICC_NAME, nullptr, const_cast<char*>(profile.constData()), size_t(profile.size()));
    return tagged;
}

// One generator feeds every choice, so adding, removing or moving a draw changes all that follows
// it for the same seed.
vips::VImage drawScene(unsigned seed, int width, int height) {
    detail::ensureVips();
    std::mt19937 random(seed);
    auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const double angle = uniform(0, 6.283);
    vips::VImage xy = vips::VImage::xyz(width, height);
    // The ramp runs along a random direction from 128 at the top-left corner. At the default size
    // and angle 0 it gains 255 / 840 per pixel and passes 255 near the right edge, where the later
    // cast clips whatever the tint leaves too bright.
    vips::VImage ramp =
        (xy[0] * std::cos(angle) + xy[1] * std::sin(angle)) * (255.0 / (width + height)) + 128;
    // A floor of 0.2 keeps some of the gradient in every band.
    std::vector<double> tint{uniform(0.2, 1), uniform(0.2, 1), uniform(0.2, 1)};
    vips::VImage image =
        (vips::VImage::bandjoin({ramp, ramp, ramp}) * tint).cast(VIPS_FORMAT_UCHAR).copy_memory();
    for (int i = 0; i < 6; ++i) {
        const std::vector<double> color{uniform(0, 255), uniform(0, 255), uniform(0, 255)};
        // Discs and bars alternate, three of each, and later ones cover earlier ones. At the
        // default height of 360 the disc radii run from 30 to 120 pixels.
        if (i % 2 == 0)
            image.draw_circle(color, int(uniform(0, width)), int(uniform(0, height)),
                              int(uniform(height / 12.0, height / 3.0)),
                              vips::VImage::option()->set("fill", true));
        else
            image.draw_rect(color, int(uniform(0, width * 0.8)), int(uniform(0, height * 0.8)),
                            int(uniform(width / 10.0, width / 2.0)),
                            int(uniform(height / 20.0, height / 4.0)),
                            vips::VImage::option()->set("fill", true));
    }
    return image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

void save(const vips::VImage& image, const QString& path, const char* options) {
    // libvips writes Photoshop files only through ImageMagick, which it does not pick by suffix.
    if (path.endsWith(QLatin1String(".psd"))) {
        // The format is named outright, and `options` plays no part on this path.
        image.magicksave(path.toUtf8().constData(), vips::VImage::option()->set("format", "psd"));
        return;
    }
    // libvips reads the bracketed options from the end of the file name, so they are simply
    // appended to the path.
    image.write_to_file((path.toStdString() + options).c_str());
}

// The pixels are not turned: the tag alone says how to turn them. With 1, no tag is set here and
// whatever the image already carries stays.
void savePicture(const vips::VImage& image, const QString& path, int orientation) {
    vips::VImage out = image.copy();
    if (orientation != 1)
        out.set("orientation", orientation);
    save(out, path);
}

// Existing metadata is read first because writing puts back what the object holds; without the
// read, the file's other tags would be lost. Keys already there are overwritten. Exiv2 parses the
// text by the key's type, so "1/125" becomes a fraction, and it throws when the file cannot be
// opened.
void setExif(const QString& path, const std::map<std::string, std::string>& tags) {
    auto file = Exiv2::ImageFactory::open(path.toStdString());
    file->readMetadata();
    Exiv2::ExifData& data = file->exifData();
    for (const auto& [key, value] : tags)
        data[key] = value;
    file->writeMetadata();
}

namespace {

// A little-endian TIFF directory whose values are laid out after it.
class TiffWriter {
public:
    // These are the field type numbers of the TIFF format and go into the entries unchanged.
    enum Type : std::uint16_t {
        byte = 1,
        ascii = 2,
        shortValue = 3,
        longValue = 4,
        rational = 5,
        srational = 10
    };

    // `count` is the number of values, not of bytes: a fraction counts once but takes eight bytes.
    // `value` must already be in little-endian order.
    void add(std::uint16_t tag, Type type, std::uint32_t count, QByteArray value) {
        entries_.push_back({tag, type, count, std::move(value)});
    }
    void addShorts(std::uint16_t tag, std::initializer_list<std::uint16_t> values) {
        QByteArray bytes;
        for (const std::uint16_t v : values)
            append(bytes, v, 2);
        add(tag, shortValue, std::uint32_t(values.size()), bytes);
    }
    void addLong(std::uint16_t tag, std::uint32_t value) {
        QByteArray bytes;
        append(bytes, value, 4);
        add(tag, longValue, 1, bytes);
    }
    void addBytes(std::uint16_t tag, std::initializer_list<std::uint8_t> values) {
        add(tag, byte, std::uint32_t(values.size()),
            QByteArray(reinterpret_cast<const char*>(std::data(values)), qsizetype(values.size())));
    }
    // The count includes the closing zero byte: "Tessarin" has 8 letters and is stored as 9 bytes.
    void addText(std::uint16_t tag, const QByteArray& text) {
        add(tag, ascii, std::uint32_t(text.size() + 1), text + '\0');
    }
    // Fractions as numerator and denominator pairs.
    void addFractions(std::uint16_t tag, Type type,
                      const std::vector<std::pair<std::int32_t, std::int32_t>>& values) {
        QByteArray bytes;
        for (const auto& [numerator, denominator] : values) {
            // The cast keeps the bit pattern, so a negative numerator is stored in two's
            // complement as the signed type expects.
            append(bytes, std::uint32_t(numerator), 4);
            append(bytes, std::uint32_t(denominator), 4);
        }
        add(tag, type, std::uint32_t(values.size()), bytes);
    }

    // The file: header, the directory (entries sorted by tag), the values that do not fit in an entry,
    // then `data` with the StripOffsets entry pointing at it.
    QByteArray file(const QByteArray& data, std::uint16_t stripOffsetsTag) {
        // TIFF wants ascending tags, so callers may add them in any order.
        std::sort(entries_.begin(), entries_.end(),
                  [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
        QByteArray out("II*\0", 4);
        append(out, 8, 4);
        // Two bytes of entry count, twelve per entry and four for the next directory's offset. The
        // 23 entries of the DNG below take 282 bytes, so its longer values start at 290.
        const std::uint32_t directorySize = 2 + 12 * std::uint32_t(entries_.size()) + 4;
        std::uint32_t overflow = 8 + directorySize;
        // A first pass adds up the longer values, because the strip's offset is written in the
        // middle of the directory, before those values are laid out. In the DNG below they take
        // 140 bytes, which puts the samples at 430.
        for (const Entry& e : entries_)
            if (e.value.size() > 4)
                overflow += std::uint32_t(e.value.size() + e.value.size() % 2);
        const std::uint32_t dataOffset = overflow;
        overflow = 8 + directorySize;
        QByteArray extra;
        append(out, entries_.size(), 2);
        for (Entry& e : entries_) {
            // The placeholder must have been added as one long: it is replaced by another
            // four-byte value, so the sizes of the first pass still hold.
            if (e.tag == stripOffsetsTag) {
                e.value.clear();
                append(e.value, dataOffset, 4);
            }
            append(out, e.tag, 2);
            append(out, e.type, 2);
            append(out, e.count, 4);
            if (e.value.size() <= 4) {
                // Short values sit in the entry itself, at its start, with zeros after them.
                out += e.value + QByteArray(4 - e.value.size(), '\0');
            } else {
                append(out, overflow, 4);
                extra += e.value;
                // The padding keeps the next offset even. The first pass counted the same byte,
                // and the two must agree or the strip's offset would be wrong.
                if (e.value.size() % 2)
                    extra += '\0';
                overflow += std::uint32_t(e.value.size() + e.value.size() % 2);
            }
        }
        // A zero offset ends the chain of directories.
        append(out, 0, 4);
        return out + extra + data;
    }

private:
    struct Entry {
        std::uint16_t tag;
        Type type;
        std::uint32_t count;
        QByteArray value;
    };
    // Writes the lowest byte first whatever the host's own order, to match the "II" header.
    static void append(QByteArray& bytes, std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char((value >> (8 * i)) & 0xff));
    }
    std::vector<Entry> entries_;
};

} // namespace

// Paints the marked picture as linear light and leaves the mosaic to the other overload. White is
// 40000 of 65535, about 0.61, so no channel reaches the sensor's limit.
void writeDng(const QString& path, int width, int height) {
    std::vector<float> linear(std::size_t(width) * std::size_t(height) * 3);
    const int blockW = std::max(1, width / 4), blockH = std::max(1, height / 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::array<float, 3> rgb{40000, 40000, 40000};
            if (x < blockW && y < blockH)
                rgb = {40000, 1000, 1000};
            else if (x >= width - blockW && y >= height - blockH)
                rgb = {1000, 1000, 40000};
            for (int c = 0; c < 3; ++c)
                linear[3 * (std::size_t(y) * std::size_t(width) + std::size_t(x)) + std::size_t(c)] =
                    rgb[std::size_t(c)] / 65535.0f;
        }
    writeDng(path, width, height, linear, 1);
}

void writeDng(const QString& path, int width, int height, const std::vector<float>& linearRgb,
              int orientation) {
    // The mosaic: red, green, green, blue in each 2 x 2 cell, the picture's linear light as stored.
    QByteArray data(qsizetype(width) * height * 2, '\0');
    auto* samples = reinterpret_cast<std::uint16_t*>(data.data());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int channel = (y % 2) + (x % 2); // 0 red, 1 green, 2 blue
            // A pixel keeps one of its three channels. `linearRgb` must hold width × height × 3
            // floats, row by row, as the index is not checked.
            const float v =
                linearRgb[3 * (std::size_t(y) * std::size_t(width) + std::size_t(x)) + std::size_t(channel)];
            // Clamping comes before the narrowing: a light of 1.5 gives 98303, which is stored as
            // 65535, and a negative light is stored as 0.
            const auto level = std::uint16_t(std::clamp(std::lround(v * 65535.0f), 0L, 65535L));
            samples[std::size_t(y) * std::size_t(width) + std::size_t(x)] = qToLittleEndian(level);
        }

    TiffWriter tiff;
    tiff.addLong(254, 0); // the full-size picture
    tiff.addLong(256, std::uint32_t(width));
    tiff.addLong(257, std::uint32_t(height));
    tiff.addShorts(258, {16});
    tiff.addShorts(259, {1});     // uncompressed
    tiff.addShorts(262, {32803}); // colour filter array
    tiff.addText(271, "Tessarin");
    tiff.addText(272, "Test Camera");
    // file() fills in this offset, and it does so only when the entry exists.
    tiff.addLong(273, 0);
    tiff.addShorts(274, {std::uint16_t(orientation)});
    tiff.addShorts(277, {1});
    // One strip holds all rows, so the rows per strip equal the height and the byte count is the
    // whole mosaic.
    tiff.addLong(278, std::uint32_t(height));
    tiff.addLong(279, std::uint32_t(data.size()));
    tiff.addShorts(284, {1});
    // The repeat size and the pattern 0, 1, 1, 2 must match the channel chosen in the loop above,
    // or a developer would swap colours.
    tiff.addShorts(33421, {2, 2});
    tiff.addBytes(33422, {0, 1, 1, 2});
    // DNG version 1.4, readable by software that knows 1.1.
    tiff.addBytes(50706, {1, 4, 0, 0});
    tiff.addBytes(50707, {1, 1, 0, 0});
    tiff.addText(50708, "Tessarin Test Camera");
    // The white level matches the scale above, where a light of 1 is stored as 65535.
    tiff.addLong(50717, 65535);
    // XYZ to camera: the camera sees linear sRGB.
    tiff.addFractions(50721, TiffWriter::srational,
                      {{32406, 10000},
                       {-15372, 10000},
                       {-4986, 10000},
                       {-9689, 10000},
                       {18758, 10000},
                       {415, 10000},
                       {557, 10000},
                       {-2040, 10000},
                       {10570, 10000}});
    // A neutral of 1, 1, 1 says that grey gives equal camera channels, so developing by it applies
    // no white balance gains.
    tiff.addFractions(50728, TiffWriter::rational, {{1, 1}, {1, 1}, {1, 1}});
    tiff.addShorts(50778, {21}); // D65

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(tiff.file(data, 273)) < 0)
        throw std::runtime_error("the DNG could not be written");
}

// The rectangle is in upright coordinates because the turn by the orientation tag comes before the
// cut. A fourth band such as alpha is left out, and a one-band picture gives one mean. libvips
// throws if the rectangle leaves the picture.
std::vector<double> meanColor(const QString& path, int left, int top, int width, int height) {
    detail::ensureVips();
    vips::VImage image = vips::VImage::new_from_file(path.toUtf8().constData()).autorot();
    vips::VImage area = image.extract_area(left, top, width, height);
    std::vector<double> mean;
    for (int band = 0; band < std::min(3, area.bands()); ++band)
        mean.push_back(area[band].avg());
    return mean;
}

} // namespace tessarin::test
