#pragma once

#include "TessarinCore/Similarity/Similarity.h"

#include <optional>

namespace tessarin {

class Picture;

// A picture's appearance as a fixed-length unit vector of our own making, compared with
// Similarity::cosine: near-duplicates (re-encoded, resized, slightly brighter or darker) score close
// to 1, unrelated pictures close to 0. Deterministic, no learned weights.
struct FeaturePrint {
    int revision = 0; // changes whenever vectors stop being comparable with earlier ones
    Similarity::Vector vector;

    bool operator==(const FeaturePrint&) const = default;
};

constexpr int featurePrintRevision = 1;
constexpr int featurePrintDimensions = 237;

// The picture is stretched to fill a square (its aspect ratio is not kept); none for a null or
// undrawable picture.
std::optional<FeaturePrint> featurePrint(const Picture& picture);

} // namespace tessarin
