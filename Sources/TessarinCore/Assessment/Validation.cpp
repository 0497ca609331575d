/*
 * Turns the technical facts of one picture into six traffic-light checks and a single overall
 * light. validateImage hands the facts to the checks, collects their lights and lets rollUp reduce
 * them to one verdict. The checks keep no changing state and do not depend on each other, so they
 * can be called alone and in any order. An empty optional is legal input and comes out as red,
 * amber or pending, depending on the check.
 */
#include "TessarinCore/Assessment/Validation.h"

#include "TessarinCore/Text/Format.h"

#include <QRegularExpression>

namespace tessarin {

// Goes through withPending so that the words for the lights stand in one switch and both enums
// print alike.
QString toString(Light light) {
    return toString(withPending(light));
}

LightOrPending withPending(Light light) {
    switch (light) {
    case Light::green:
        return LightOrPending::green;
    case Light::amber:
        return LightOrPending::amber;
    case Light::red:
        return LightOrPending::red;
    }
    // Reached only by a value outside the enumerators, which then counts as the worst light.
    return LightOrPending::red;
}

QString toString(LightOrPending light) {
    switch (light) {
    case LightOrPending::green:
        return QStringLiteral("green");
    case LightOrPending::amber:
        return QStringLiteral("amber");
    case LightOrPending::red:
        return QStringLiteral("red");
    case LightOrPending::pending:
        return QStringLiteral("pending");
    }
    return {};
}

namespace Validation {

using Key = CheckResult::Key;
using L = LightOrPending;

int severity(Light light) {
    return light == Light::green ? 0 : light == Light::amber ? 1 : 2;
}

CheckResult bitDepthCheck(std::optional<int> bitDepth) {
    const QString label = QStringLiteral("Bit depth");
    // Zero is treated like a missing depth, so the detail reads unreadable and not 0-bit.
    if (!bitDepth || *bitDepth == 0)
        return {Key::bitDepth, label, L::red, QStringLiteral("unreadable")};
    // 10 or 16 bits give green, exactly 8 gives amber, and 1 gives red with the detail 1-bit.
    const L light = *bitDepth > 8 ? L::green : *bitDepth == 8 ? L::amber : L::red;
    return {Key::bitDepth, label, light, QString::number(*bitDepth) + QStringLiteral("-bit")};
}

CheckResult colorSpaceCheck(const std::optional<QString>& profileName,
                            const std::optional<QString>& colorModel) {
    // The word boundaries keep a name that merely contains the letters, such as label, from
    // counting as Lab. Both patterns are in lower case because they run on lowered text.
    static const QRegularExpression labWord(QStringLiteral("\\blab\\b"));
    static const QRegularExpression adobeRgb(QStringLiteral("adobe\\s*rgb"));
    const QString label = QStringLiteral("Colour space");
    const QString profile = profileName.value_or(QString()).toLower();
    const QString model = colorModel.value_or(QString()).toLower();

    // Must come before the Adobe RGB test: a Lab or CMYK colour model gives red even when the
    // profile is named Adobe RGB.
    if (model == "lab" || model == "cmyk" || labWord.match(profile).hasMatch() || profile.contains("cmyk"))
        return {Key::colorSpace, label, L::red, profileName ? *profileName : colorModel.value_or(QString())};
    if (adobeRgb.match(profile).hasMatch())
        return {Key::colorSpace, label, L::green, profileName.value_or(QString())};
    QString detail;
    // The light is amber whichever branch runs; the chain only picks the text, with the profile
    // name first.
    if (profileName)
        detail = *profileName;
    else if (model == "srgb" || model == "rgb")
        detail = QStringLiteral("sRGB / RGB");
    else if (colorModel)
        detail = *colorModel;
    else
        detail = QStringLiteral("unknown colour space");
    return {Key::colorSpace, label, L::amber, detail};
}

CheckResult formatCheck(const std::optional<QString>& format) {
    const QString lower = format.value_or(QString()).toLower();
    const L light = lower == "tiff" || lower == "tif" ? L::green : L::amber;
    // The emptiness test also guards the dereference, because an absent format lowers to an empty
    // string.
    const QString detail = lower.isEmpty() ? QStringLiteral("unknown") : format->toUpper();
    return {Key::format, QStringLiteral("Format"), light, detail};
}

CheckResult resolutionCheck(std::optional<double> pxPerMm, const ValidationProfile& profile) {
    const QString label = QStringLiteral("Resolution (px/mm)");
    if (!pxPerMm)
        return {Key::resolution, label, L::pending, QStringLiteral("set a scale in Measure")};
    return {Key::resolution, label, resolutionLight(pxPerMm, profile),
            Format::fixed(*pxPerMm, 1) + QStringLiteral(" px/mm")};
}

LightOrPending resolutionLight(std::optional<double> pxPerMm, const ValidationProfile& profile) {
    if (!pxPerMm)
        return L::pending;
    // Both thresholds are inclusive and the higher one is tested first. With 12 and 6, a value of
    // 12 is green, 9.5 amber and 5.9 red.
    return *pxPerMm >= profile.pxPerMmGreen ? L::green : *pxPerMm >= profile.pxPerMmAmber ? L::amber : L::red;
}

CheckResult metadataCheck(int total, int filled) {
    const QString label = QStringLiteral("Metadata");
    // Handled apart so that the detail never reads 0/0. Otherwise 3 of 5 gives amber, and missing
    // fields alone never give red.
    if (total < 1)
        return {Key::metadata, label, L::green, QStringLiteral("no required fields")};
    return {Key::metadata, label, filled < total ? L::amber : L::green,
            QStringLiteral("%1/%2 required fields").arg(filled).arg(total)};
}

LightOrPending rollUp(const std::vector<LightOrPending>& lights) {
    bool pending = false;
    bool amber = false;
    for (L light : lights) {
        // Red can return at once, but pending and amber are only noted, since a later red still
        // overrides them. Amber, pending, green ends as pending.
        if (light == L::red)
            return L::red;
        pending = pending || light == L::pending;
        amber = amber || light == L::amber;
    }
    return pending ? L::pending : amber ? L::amber : L::green;
}

ValidationReport validateImage(const ValidationInput& input, const ValidationProfile& profile) {
    ValidationReport report;
    // The list order is the declaration order of Key, which the report promises to its readers.
    report.checks = {
        bitDepthCheck(input.bitDepth),
        colorSpaceCheck(input.profileName, input.colorModel),
        {Key::icc, QStringLiteral("ICC profile"), input.hasICC ? L::green : L::amber,
         input.hasICC ? QStringLiteral("embedded") : QStringLiteral("not embedded")},
        formatCheck(input.format),
        resolutionCheck(input.pxPerMm, profile),
        metadataCheck(input.requiredMetaTotal, input.requiredMetaFilled),
    };
    std::vector<L> lights;
    for (const CheckResult& check : report.checks)
        lights.push_back(check.light);
    report.overall = rollUp(lights);
    return report;
}

} // namespace Validation
} // namespace tessarin
