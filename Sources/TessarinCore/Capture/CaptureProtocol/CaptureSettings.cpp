/*
 * Converts capture settings between their enum values and the texts used in messages, and holds
 * the fixed lists that go with them. Writing uses the toString() switches; reading searches
 * allCases() for the value whose toString() equals the text, so each spelling is kept in one
 * place. The lists are constant statics returned by reference.
 */
#include "TessarinCore/Capture/CaptureProtocol/CaptureSettings.h"

#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"

namespace tessarin {

namespace {

// Compares exactly, so "4:3" stops at fourThree while "RAW" matches nothing. A text without a
// match gives an empty result, and the caller decides whether that is an error.
template <typename Enum> std::optional<Enum> findCase(const std::vector<Enum>& cases, const QString& raw) {
    for (const Enum value : cases)
        if (toString(value) == raw)
            return value;
    return std::nullopt;
}

} // namespace

QString toString(CaptureFormat format) {
    switch (format) {
    case CaptureFormat::raw:
        return QStringLiteral("raw");
    case CaptureFormat::heif:
        return QStringLiteral("heif");
    case CaptureFormat::jpeg:
        break;
    }
    // The last case breaks out to this return, so the function gives a text on every path.
    return QStringLiteral("jpeg");
}

std::optional<CaptureFormat> captureFormatFromString(const QString& raw) {
    return findCase(CaptureFormats::allCases(), raw);
}

QString toString(CaptureAspect aspect) {
    switch (aspect) {
    case CaptureAspect::square:
        return QStringLiteral("1:1");
    case CaptureAspect::fourThree:
        return QStringLiteral("4:3");
    case CaptureAspect::threeTwo:
        return QStringLiteral("3:2");
    case CaptureAspect::full:
        break;
    }
    return QStringLiteral("full");
}

std::optional<CaptureAspect> captureAspectFromString(const QString& raw) {
    return findCase(CaptureAspects::allCases(), raw);
}

const std::vector<CaptureFormat>& CaptureFormats::allCases() {
    // A format has to be listed here as well as in toString(): one left out could still be
    // written, but captureFormatFromString() would not recognise it when read back.
    static const std::vector<CaptureFormat> cases = {CaptureFormat::raw, CaptureFormat::heif,
                                                     CaptureFormat::jpeg};
    return cases;
}

const std::vector<CaptureAspect>& CaptureAspects::allCases() {
    static const std::vector<CaptureAspect> cases = {CaptureAspect::square, CaptureAspect::fourThree,
                                                     CaptureAspect::threeTwo, CaptureAspect::full};
    return cases;
}

std::optional<double> CaptureAspects::ratio(CaptureAspect aspect) {
    switch (aspect) {
    case CaptureAspect::square:
        return 1.0;
    case CaptureAspect::fourThree:
        return 4.0 / 3.0;
    case CaptureAspect::threeTwo:
        return 1.5;
    case CaptureAspect::full:
        break;
    }
    // The camera's own shape has no fixed ratio, so the caller must handle an empty result before
    // calculating with it.
    return std::nullopt;
}

QJsonObject CaptureCrop::toJson() const {
    return {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

CaptureCrop CaptureCrop::fromJson(const Json::Reader& object) {
    // All four members are required, and a braced list is evaluated left to right, so with several
    // bad members the first in the order x, y, width, height is the one reported.
    return {CaptureJson::number(object, "x"), CaptureJson::number(object, "y"),
            CaptureJson::number(object, "width"), CaptureJson::number(object, "height")};
}

const std::vector<QString>& ViewAngles::v05() {
    static const std::vector<QString> names = {"top",
                                               "front",
                                               "right",
                                               "left",
                                               "back",
                                               "bottom",
                                               "diagonal-front-left",
                                               "diagonal-front-right",
                                               "diagonal-back-left",
                                               "diagonal-back-right"};
    return names;
}

} // namespace tessarin
