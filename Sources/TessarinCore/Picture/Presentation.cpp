/*
 * Brings a look's numbers into range, answers questions about it and carries it to and from JSON.
 * One table pairs the numeric members with their keys, and the writer and both readers walk it, so
 * they agree on names; standardWhite is handled apart because it is a flag. Neither reader clamps,
 * so values that must lie in range have to go through tidied() afterwards.
 */
#include "TessarinCore/Picture/Presentation.h"

#include "TessarinCore/Json/JsonReader.h"

#include <array>
#include <cmath>

namespace tessarin {

namespace {

constexpr double step = 0.01;
constexpr double gainStep = 0.0001;

// The negated test also catches NaN, which fails every ordered comparison. Rounding follows the
// upper clamp, so an upper bound has to be a whole multiple of its step, as 1.2 is of 0.01, or
// rounding could pass it. With step 0.01, 0.237 becomes 24 steps, or 0.24.
double tidy(double value, Presentation::Range range, double stepSize) {
    if (!(value >= range.lower))
        return range.lower;
    return std::round(std::min(value, range.upper) / stepSize) * stepSize;
}

struct NumberField {
    const char* key;
    double Presentation::*field;
};

// A new numeric member needs a row here to reach JSON, and its own line in tidied(). The row also
// makes fromJson() reject objects without that key, while fromStored() still accepts them.
constexpr std::array<NumberField, 9> numberFields{{
    {"exposure", &Presentation::exposure},
    {"blackPoint", &Presentation::blackPoint},
    {"contrast", &Presentation::contrast},
    {"backgroundExposure", &Presentation::backgroundExposure},
    {"objectExposure", &Presentation::objectExposure},
    {"sharpen", &Presentation::sharpen},
    {"saturation", &Presentation::saturation},
    {"whiteRed", &Presentation::whiteRed},
    {"whiteBlue", &Presentation::whiteBlue},
}};

const QString standardWhiteKey = QStringLiteral("standardWhite");

} // namespace

Presentation Presentation::tidied() const {
    Presentation p = *this;
    p.exposure = tidy(exposure, exposureRange, step);
    p.blackPoint = tidy(blackPoint, blackPointRange, step);
    p.contrast = tidy(contrast, contrastRange, step);
    p.backgroundExposure = tidy(backgroundExposure, backgroundExposureRange, step);
    p.objectExposure = tidy(objectExposure, objectExposureRange, step);
    p.sharpen = tidy(sharpen, sharpenRange, step);
    p.saturation = tidy(saturation, saturationRange, step);
    p.whiteRed = tidy(whiteRed, whiteGainRange, gainStep);
    p.whiteBlue = tidy(whiteBlue, whiteGainRange, gainStep);
    return p;
}

// The comparison is exact: an exposure of 0.001 is not chart-true until tidied() rounds it to 0.
bool Presentation::isChartTrue() const {
    return *this == chartTrue();
}

bool Presentation::hasWhiteBalance() const {
    return whiteRed != 1 || whiteBlue != 1;
}

// The threshold is a twentieth of the 0.01 step, so one step of either exposure passes it.
bool Presentation::exposesThroughMatte() const {
    return !standardWhite && (std::abs(backgroundExposure) >= 0.0005 || std::abs(objectExposure) >= 0.0005);
}

Presentation Presentation::unwhitened() const {
    Presentation p = *this;
    p.standardWhite = false;
    p.backgroundExposure = 0;
    p.objectExposure = 0;
    return p;
}

QJsonObject Presentation::toJson() const {
    QJsonObject json;
    for (const NumberField& f : numberFields)
        json.insert(QLatin1String(f.key), this->*f.field);
    json.insert(standardWhiteKey, standardWhite);
    return json;
}

Presentation Presentation::fromJson(const QJsonObject& json) {
    Presentation p;
    for (const NumberField& f : numberFields) {
        const QString key = QLatin1String(f.key);
        if (!json.contains(key))
            throw Json::DecodeError(Json::DecodeError::Kind::missingKey, {}, key);
        // A JSON null counts as present, so it is reported as the wrong kind rather than as
        // missing.
        if (!json.value(key).isDouble())
            throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, {Json::PathStep::member(key)});
        p.*f.field = json.value(key).toDouble();
    }
    if (!json.contains(standardWhiteKey))
        throw Json::DecodeError(Json::DecodeError::Kind::missingKey, {}, standardWhiteKey);
    if (!json.value(standardWhiteKey).isBool())
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind,
                                {Json::PathStep::member(standardWhiteKey)});
    p.standardWhite = json.value(standardWhiteKey).toBool();
    return p;
}

Presentation Presentation::fromStored(const QJsonObject& json) {
    Presentation p;
    for (const NumberField& f : numberFields) {
        const QJsonValue value = json.value(QLatin1String(f.key));
        if (value.isDouble())
            p.*f.field = value.toDouble();
    }
    // The flag may also be stored as a number, where 0 means false and other numbers true.
    const QJsonValue white = json.value(standardWhiteKey);
    if (white.isBool())
        p.standardWhite = white.toBool();
    else if (white.isDouble())
        p.standardWhite = white.toDouble() != 0;
    return p;
}

} // namespace tessarin
