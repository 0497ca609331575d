#include "Pictures/PictureFixtures.h"

#include <exiv2/exiv2.hpp>

#include <random>
#include <stdexcept>

namespace tessarin::test {

vips::VImage drawMarked(int width, int height) {
    detail::ensureVips();
    vips::VImage image = vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3))
                             .new_from_image(std::vector<double>{255, 255, 255})
                             .cast(VIPS_FORMAT_UCHAR)
                             .copy_memory();
    image.draw_rect({255, 0, 0}, 0, 0, std::max(1, width / 4), std::max(1, height / 4),
                    vips::VImage::option()->set("fill", true));
    image.draw_rect({0, 0, 255}, width - std::max(1, width / 4), height - std::max(1, height / 4),
                    std::max(1, width / 4), std::max(1, height / 4),
                    vips::VImage::option()->set("fill", true));
    return image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

vips::VImage drawScene(unsigned seed, int width, int height) {
    detail::ensureVips();
    std::mt19937 random(seed);
    auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const double angle = uniform(0, 6.283);
    vips::VImage xy = vips::VImage::xyz(width, height);
    vips::VImage ramp =
        (xy[0] * std::cos(angle) + xy[1] * std::sin(angle)) * (255.0 / (width + height)) + 128;
    std::vector<double> tint{uniform(0.2, 1), uniform(0.2, 1), uniform(0.2, 1)};
    vips::VImage image =
        (vips::VImage::bandjoin({ramp, ramp, ramp}) * tint).cast(VIPS_FORMAT_UCHAR).copy_memory();
    for (int i = 0; i < 6; ++i) {
        const std::vector<double> color{uniform(0, 255), uniform(0, 255), uniform(0, 255)};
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
        image.magicksave(path.toUtf8().constData(), vips::VImage::option()->set("format", "psd"));
        return;
    }
    image.write_to_file((path.toStdString() + options).c_str());
}

void savePicture(const vips::VImage& image, const QString& path, int orientation) {
    vips::VImage out = image.copy();
    if (orientation != 1)
        out.set("orientation", orientation);
    save(out, path);
}

void setExif(const QString& path, const std::map<std::string, std::string>& tags) {
    auto file = Exiv2::ImageFactory::open(path.toStdString());
    file->readMetadata();
    Exiv2::ExifData& data = file->exifData();
    for (const auto& [key, value] : tags)
        data[key] = value;
    file->writeMetadata();
}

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
