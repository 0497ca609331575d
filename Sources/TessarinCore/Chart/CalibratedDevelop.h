#pragma once

#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Chart/StandardWhite.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Corrections/MatteEdits.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Presentation.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessarin {

class DevelopCache;
class Picture;

// The one way from an original photograph to the picture that is shown, measured and exported: decoded
// and turned, dust healed, colour corrected with the sitting's reference card, the look applied, the
// object sharpened inside its matte, then either the object and the ground exposed apart or the object
// put on the standard white ground. Pure functions of their inputs; safe from any thread.
namespace CalibratedDevelop {

// Everything a development of one original reads.
struct Development {
    QString original;
    std::optional<ReferenceCard> card;
    Presentation presentation;
    // The object's box, fractions of the picture from its top-left corner.
    std::optional<QRectF> box;
    float scale = 1;
    DevelopCache* cache = nullptr;
    std::vector<DustSpot> dust;
    double rotation = 0;
    // Names the object's matte in the cache; the matte is only kept with a key.
    QString matteKey;
    std::vector<MatteStroke> matteEdits;
    // The marker board's windows, fractions of the picture, that limit where the object is sought.
    std::vector<QRectF> matteWindows;
    // With the standard white: when no matte lies within the windows, seek one over the whole picture,
    // so that every picture of the object shows the same whitened ground; an export leaves the ground
    // as it is instead.
    bool matteAnywhereWhenNone = true;
    // With a cache: develop from its picture brought down to this many pixels on the long side, for a
    // quick first showing. Only for a look that needs no matte (`needsMatte`).
    std::optional<int> quickLongest;
    // Find the object's matte even when the look does not use it, and hand it back (for the overlays
    // that show the mask or the blown highlights within it).
    bool wantsMatte = false;
    // Asked between the development's steps: once it answers yes, `developed` throws
    // CancellationError and keeps nothing more in the cache.
    std::function<bool()> stopped;
};

// Whether the look needs the object's matte: sharpening, the standard white, or the ground and the
// object exposed apart.
bool needsMatte(const Presentation& presentation);
// Whether the ground and the object are exposed apart.
bool exposedApart(const Presentation& presentation);
// Whether the development's steps use the object's matte: sharpening, the standard white with a box,
// or the ground and the object exposed apart.
bool stepsUseMatte(const Development& development);

struct Developed {
    LinearImage image;
    std::optional<StandardWhite::Circle> circle;
    // The ground prepared for the standard white, for a magnified detail developed with the same look.
    std::optional<StandardWhite::Prepared> prepared;
    // The object's matte the development used or was asked for; null when none was found.
    std::shared_ptr<const Matte> matte;
};

// Each channel through the card's correction with the given gain and lift (the card's own tone
// gain and lift when absent): its fitted profile for a classic card with a profile and a positive
// tone gain, else lift + gain × balance × value.
LinearImage apply(const ReferenceCard& card, LinearImage picture, std::optional<double> gain,
                  std::optional<double> lift);
// Red and blue times the look's white gains; unchanged when both are exactly 1.
LinearImage balanced(LinearImage picture, const Presentation& presentation);
// Each channel mixed with the Rec. 601 luma in sRGB encoding by 1 + amount; unchanged for an
// amount of magnitude 0.0005 or less.
LinearImage saturated(LinearImage picture, double amount);
// Every channel times 2^stops; unchanged under 0.0005 stops.
LinearImage exposed(LinearImage picture, double stops);
// The card and the look on a decoded, turned and healed picture. The exposure value of the
// original (`originalPath`) scales the card's gain against the chart photograph's.
LinearImage shown(LinearImage picture, const QString& originalPath, const std::optional<ReferenceCard>& card,
                  const Presentation& presentation);

// The whole development; nothing when the original cannot be decoded. A missing matte or a ground
// that gives no standard white leaves the look as it is.
std::optional<LinearImage> image(const Development& development);
// The same, with the safety circle when the standard white ground was composed.
std::optional<Developed> developed(const Development& development);
// The whole development as image() and then toPicture() give it, byte for byte, streamed from the original
// (see LinearImage::lookedOfFile): decoded, developed and encoded side by side as the picture is written;
// at a reduced scale the reduced picture is developed a band at a time instead of held in floats.
// Null for a development that needs the whole picture at once (a matte, dust, a turn or a cached
// picture) or, at full scale, an original that does not stream (raw, stored turned): those develop in
// full.
Picture streamedPicture(const Development& development);
// The standard white on a developed picture, its matte found anew; nothing unless the look asks for
// it, a box is given and the ground can be whitened.
std::optional<LinearImage> whitened(const LinearImage& picture, const Presentation& presentation,
                                    const std::optional<QRectF>& box);
struct Whitened {
    LinearImage image;
    QPointF centre; // fractions of the width and height
    double radius;  // fraction of the width
};
std::optional<Whitened> whitenedWithCircle(const LinearImage& picture, const Presentation& presentation,
                                           const std::optional<QRectF>& box, const Matte* matte,
                                           const std::vector<QRectF>& matteWindows);
// The red and blue gains (0.25 … 4) that make the 5 × 5 pixels round the point neutral on green;
// nothing when a channel's mean is 0.02 or less. The point is in fractions of the picture.
struct WhiteGains {
    double red = 1;
    double blue = 1;
    bool operator==(const WhiteGains&) const = default;
};
std::optional<WhiteGains> whiteBalance(QPointF at, const LinearImage& picture);
// The automatic background lift of the photograph in stops; nothing without a box, a picture or a
// ground level.
std::optional<double> autoBackground(const Development& development);
// Brought down to `longest` pixels on its long side (never enlarged) as 8-bit sRGB.
Picture bitmap(const LinearImage& picture, double longest);

} // namespace CalibratedDevelop
} // namespace tessarin
