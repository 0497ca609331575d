#include "TessarinCore/Chart/DetailDevelop.h"

#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Corrections/Sharpen.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/TurnedImage.h"

#include <QRect>
#include <cmath>
#include <numbers>

namespace tessarin::DetailDevelop {

namespace {

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

LinearImage developedLook(LinearImage picture, const QString& original, const Developed& look) {
    picture = DustRemoval::heal(std::move(picture), look.dust);
    const Presentation& p = look.presentation;
    Presentation withoutWhite = p;
    withoutWhite.standardWhite = false;
    picture = CalibratedDevelop::shown(std::move(picture), original, look.card, withoutWhite);
    const Matte* matte = look.matte ? &*look.matte : look.white ? &look.white->matte : nullptr;
    if (p.sharpen > 0.0005 && matte)
        picture = Sharpen::apply(std::move(picture), *matte, p.sharpen);
    if (p.standardWhite) {
        if (!look.white)
            return picture;
        const StandardWhite::Prepared prepared = look.white->scaled(picture.width, picture.height);
        return StandardWhite::compose(std::move(picture), prepared, p.backgroundExposure, p.objectExposure);
    }
    if (look.matte && (std::abs(p.backgroundExposure) >= 0.0005 || std::abs(p.objectExposure) >= 0.0005))
        return StandardWhite::exposed(std::move(picture), *look.matte, p.backgroundExposure,
                                      p.objectExposure);
    return picture;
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
    const QRect crop = QRectF(r.x() * picture.width, r.y() * picture.height, r.width() * picture.width,
                              r.height() * picture.height)
                           .toAlignedRect()
                           .intersected(QRect(0, 0, picture.width, picture.height));
    if (crop.isEmpty())
        return {};
    return picture.cropped(crop.x(), crop.y(), crop.width(), crop.height()).toPicture();
}

} // namespace tessarin::DetailDevelop
