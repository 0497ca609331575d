#pragma once

#include <QString>
#include <optional>

namespace tessarin {

struct LinearImage;
struct Presentation;
struct ReferenceCard;

// The colour chain that turns a decoded photograph (linear light) into the picture as shown:
// the reference card's correction, then the look's exposure, white gains, saturation and contrast.
namespace CalibratedDevelop {

// Each channel through the card's correction with the given gain and lift (the card's own tone
// gain and lift when absent): its fitted profile for a classic card with a profile and a positive
// tone gain, else lift + gain × balance × value.
LinearImage apply(const ReferenceCard& card, const LinearImage& picture, std::optional<double> gain,
                  std::optional<double> lift);
// Red and blue times the look's white gains; unchanged when both are exactly 1.
LinearImage balanced(const LinearImage& picture, const Presentation& presentation);
// Each channel mixed with the Rec. 601 luma in sRGB encoding by 1 + amount; unchanged for an
// amount of magnitude 0.0005 or less.
LinearImage saturated(const LinearImage& picture, double amount);
// The card and the look on a decoded, turned and healed picture. The exposure value of the
// original (`originalPath`) scales the card's gain against the chart photograph's.
LinearImage shown(const LinearImage& picture, const QString& originalPath,
                  const std::optional<ReferenceCard>& card, const Presentation& presentation);

} // namespace CalibratedDevelop
} // namespace tessarin
