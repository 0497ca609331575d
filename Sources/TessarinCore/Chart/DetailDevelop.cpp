#include "TessarinCore/Chart/DetailDevelop.h"

#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Corrections/Sharpen.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Picture/TurnedImage.h"

#include <QRect>
#include <cmath>
#include <numbers>

namespace tessarin::DetailDevelop {

namespace {

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

LinearImage shownLook(LinearImage picture, const QString& original, const Developed& look) {
    Presentation withoutWhite = look.presentation;
    withoutWhite.standardWhite = false;
    return CalibratedDevelop::shown(std::move(picture), original, look.card, withoutWhite);
}

// The ground of the look (the standard white, or the object and the ground exposed apart) on the part
// of a picture of size `whole` whose top-left pixel lies at `at`.
LinearImage groundOfLook(LinearImage part, QPoint at, QSize whole, const Developed& look) {
    const Presentation& p = look.presentation;
    if (p.standardWhite) {
        if (!look.white)
            return part;
        const StandardWhite::Prepared prepared = look.white->scaled(whole.width(), whole.height());
        return StandardWhite::compose(std::move(part), at, whole, prepared, p.backgroundExposure,
                                      p.objectExposure);
    }
    if (look.matte && (std::abs(p.backgroundExposure) >= 0.0005 || std::abs(p.objectExposure) >= 0.0005))
        return StandardWhite::exposed(std::move(part), at, whole, *look.matte, p.backgroundExposure,
                                      p.objectExposure);
    return part;
}

LinearImage developedLook(LinearImage picture, const QString& original, const Developed& look) {
    picture = shownLook(DustRemoval::heal(std::move(picture), look.dust), original, look);
    const Matte* matte = look.matte ? &*look.matte : look.white ? &look.white->matte : nullptr;
    if (look.presentation.sharpen > 0.0005 && matte)
        picture = Sharpen::apply(std::move(picture), *matte, look.presentation.sharpen);
    const QSize whole(picture.width, picture.height);
    return groundOfLook(std::move(picture), QPoint(0, 0), whole, look);
}

// Whether the look treats each pixel by its place in the picture alone, so that a region developed
// by itself is the region of the whole development: no turn, no dust healed, no sharpening.
bool developsByPixel(const Look& look) {
    return std::visit(Overloaded{[](const AsCamera& camera) { return std::abs(camera.rotation) <= 0.0005; },
                                 [](const Developed& developed) {
                                     return std::abs(developed.rotation) <= 0.0005 &&
                                            developed.dust.empty() &&
                                            !(developed.presentation.sharpen > 0.0005);
                                 }},
                      look);
}

// The region's whole pixels in a picture of size `whole`.
QRect regionIn(const QRectF& r, QSize whole) {
    return QRectF(r.x() * whole.width(), r.y() * whole.height(), r.width() * whole.width(),
                  r.height() * whole.height())
        .toAlignedRect()
        .intersected(QRect(QPoint(0, 0), whole));
}

// The region alone developed from the original decoded at `scale`: only its pixels are taken into
// floating point, not the whole picture's.
Picture developedRegion(const QString& original, const Look& look, const QRectF& r, float scale) {
    const Picture decoded = ChartReader::develop(original, scale);
    if (decoded.isNull())
        return {};
    const QSize whole(decoded.width(), decoded.height());
    const QRect crop = regionIn(r, whole);
    if (crop.isEmpty())
        return {};
    LinearImage part = LinearImage::of(cropped(decoded, crop.x(), crop.y(), crop.width(), crop.height()));
    if (part.isEmpty())
        return {};
    if (const Developed* developed = std::get_if<Developed>(&look))
        part =
            groundOfLook(shownLook(std::move(part), original, *developed), crop.topLeft(), whole, *developed);
    return part.toPicture();
}

} // namespace

std::optional<double> nativeWidth(const QString& original, double rotation) {
    const std::optional<QSize> size = ChartReader::uprightSize(original);
    if (!size)
        return std::nullopt;
    const double angle = rotation * std::numbers::pi / 180;
    return std::abs(std::sin(angle)) * size->height() + std::abs(std::cos(angle)) * size->width();
}

Picture region(const QString& original, const Look& look, const QRectF& rect, double width) {
    const QRectF r = rect.intersected(QRectF(0, 0, 1, 1));
    if (r.isEmpty() || !(width > 0))
        return {};
    const std::optional<double> full =
        nativeWidth(original, std::visit([](const auto& l) { return l.rotation; }, look));
    if (!full)
        return {};
    const float scale = float(std::min(width / (r.width() * std::max(*full, 1.0)), 1.0));
    // Below full size, and for a raw, the original is decoded as a picture first in any case; a
    // picture file at full size is read straight into floats, whole.
    if (developsByPixel(look) && (scale < 1 || ChartReader::isRaw(original)))
        return developedRegion(original, look, r, scale);
    LinearImage picture = ChartReader::developLinear(original, scale);
    if (picture.isEmpty())
        return {};
    picture = std::visit(
        Overloaded{
            [&](const AsCamera& camera) { return Straighten::turned(std::move(picture), camera.rotation); },
            [&](const Developed& developed) {
                return developedLook(Straighten::turned(std::move(picture), developed.rotation), original,
                                     developed);
            }},
        look);
    const QRect crop = regionIn(r, QSize(picture.width, picture.height));
    if (crop.isEmpty())
        return {};
    return picture.cropped(crop.x(), crop.y(), crop.width(), crop.height()).toPicture();
}

} // namespace tessarin::DetailDevelop
