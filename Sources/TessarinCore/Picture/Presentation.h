#pragma once

#include <QJsonObject>

namespace tessarin {

// The look of an object's photograph on top of its chart-calibrated development. Every number has a
// fixed range and step; the neutral look ("chart-true") shows the calibrated colours unchanged.
struct Presentation {
    struct Range {
        double lower;
        double upper;
    };
    static constexpr Range exposureRange{-2, 2};
    static constexpr Range blackPointRange{0, 1};
    static constexpr Range contrastRange{-1, 1};
    static constexpr Range backgroundExposureRange{0, 3};
    static constexpr Range objectExposureRange{-2, 2};
    static constexpr Range sharpenRange{0, 1.2};
    static constexpr Range saturationRange{-1, 1};
    static constexpr Range whiteGainRange{0.25, 4};

    double exposure = 0;
    double blackPoint = 1;
    double contrast = 0;
    bool standardWhite = false;
    double backgroundExposure = 0;
    double objectExposure = 0;
    double sharpen = 0;
    double saturation = 0;
    double whiteRed = 1;
    double whiteBlue = 1;

    static Presentation chartTrue() { return {}; }

    // Clamped into each range and rounded to its step; a value below the range or not a number
    // takes the lower bound.
    Presentation tidied() const;
    bool isChartTrue() const;
    bool hasWhiteBalance() const;
    // Ground and object need separate exposures through the object's mask.
    bool exposesThroughMatte() const;
    // The same look without the standard white ground and without ground or object exposure.
    Presentation unwhitened() const;

    // All ten keys; reading needs all ten and throws Json::DecodeError otherwise.
    QJsonObject toJson() const;
    static Presentation fromJson(const QJsonObject& json);
    // The stored form's reading: a missing or non-numeric key keeps the chart-true value; no clamping.
    static Presentation fromStored(const QJsonObject& json);

    bool operator==(const Presentation&) const = default;
};

} // namespace tessarin
