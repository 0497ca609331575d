#pragma once

#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Chart/StandardWhite.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Picture/Matte.h"
#include "TessarinCore/Picture/Presentation.h"

#include <QRectF>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace tessarin {

class Picture;

// A magnified region of an original for the detail view, decoded only as large as the requested
// width needs: developed with the object's look, or as the camera gave it. Stateless.
namespace DetailDevelop {

struct Developed {
    std::optional<ReferenceCard> card;
    Presentation presentation;
    std::optional<StandardWhite::Prepared> white;
    std::vector<DustSpot> dust;
    double rotation = 0;
    std::optional<Matte> matte;
};

struct AsCamera {
    double rotation = 0;
};

using Look = std::variant<Developed, AsCamera>;

// The region (fractions of the picture from its top-left corner, clipped to the picture) as 8-bit
// sRGB, about `width` pixels wide at most; null when the region is empty, the width is not positive
// or the original cannot be decoded.
Picture region(const QString& original, const Look& look, const QRectF& rect, double width);
// The width of the turned full-size picture's bounding box; nothing when the size is unknown.
std::optional<double> nativeWidth(const QString& original, double rotation);

} // namespace DetailDevelop
} // namespace tessarin
