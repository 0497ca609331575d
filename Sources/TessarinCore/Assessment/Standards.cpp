/*
 * Grades a photograph against three standards and puts into words what keeps it from the next
 * level. grades discards an unusable resolution, then runs fadgiGrade, isoGrade, which translates
 * the FADGI result, and metamorfozeGrade. The levels sit in tables from easiest to strictest;
 * grading climbs them until a level returns failure sentences, and an empty list means the level
 * is met. Without a resolution at the object the grades are pending and ask for a scale.
 */
#include "TessarinCore/Assessment/Standards.h"

#include "TessarinCore/Assessment/Article.h"
#include "TessarinCore/Text/Format.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tessarin::Standards {

using L = LightOrPending;

namespace {

const QString& scaleNeeded() {
    static const QString text = QStringLiteral("set a scale in Measure");
    return text;
}

const QString& noReferenceCard() {
    static const QString text =
        QStringLiteral("colour accuracy not measured — set a reference card for the sitting in Exposure");
    return text;
}

// Compares exactly, so the caller must pass the name in lower case.
bool isGreyModel(const QString& lowerModel) {
    return lowerModel == "b-w" || lowerModel == "grey16" || lowerModel == "gray" || lowerModel == "grey";
}

// A missing and an empty format read the same in a sentence.
QString formatWord(const std::optional<QString>& format) {
    return format && !format->isEmpty() ? format->toUpper() : QStringLiteral("unknown");
}

bool contains(const std::vector<ColorSpace>& spaces, ColorSpace space) {
    return std::find(spaces.begin(), spaces.end(), space) != spaces.end();
}

QString joinedNames(const std::vector<ColorSpace>& spaces, const QString& separator) {
    QStringList names;
    for (ColorSpace space : spaces)
        names << displayName(space);
    return names.join(separator);
}

// Gaps in this input come first, then the standard's own list. The bit depth is named only when it
// is flagged as unknown and the file gave none.
QStringList notMeasured(const Input& input, const QStringList& own) {
    QStringList items;
    if (!input.fileBitDepth && input.bitDepthUnknown)
        items << QStringLiteral("the bit depth the camera recorded");
    if (!input.color)
        items << QStringLiteral("colour accuracy") << QStringLiteral("white balance")
              << QStringLiteral("tone response");
    return items + own;
}

const QStringList& fadgiNotMeasured() {
    static const QStringList items = {"evenness of light",
                                      "gain modulation",
                                      "colour channel misregistration",
                                      "sharpness (SFR)",
                                      "reproduction scale accuracy",
                                      "sharpening",
                                      "noise"};
    return items;
}

const QStringList& metamorfozeNotMeasured() {
    static const QStringList items = {"evenness of light",   "gain modulation", "noise",
                                      "sharpness (MTF)",     "sharpening",      "colour misregistration",
                                      "geometric distortion"};
    return items;
}

// The failure checks are not run here, so the request for a scale is the one sentence in
// limitedBy.
Grade pending(Standard standard, const Input& input, const QStringList& own) {
    return {
        standard, std::nullopt, L::pending, {scaleNeeded()}, notMeasured(input, own), {flatOriginalsLight()}};
}

// "needs ... below 3.5 (this is 4.2)"
QString measured(const QString& start, double limit, double value) {
    // Builds text only; the caller has already compared the value with the limit.
    return start + Format::trim(limit) + QStringLiteral(" (this is ") + Format::fixed(value, 1) +
           QStringLiteral(")");
}

QString stars(int count) {
    return QString::number(count) + QStringLiteral("★");
}

QStringList metamorfozeFailures(const MetamorfozeLevel& level, const Input& input) {
    const QString& p = level.name;
    // Dereferenced unchecked: metamorfozeGrade returns a pending grade before it gets here without
    // a resolution.
    const double ppi = *input.ppiAtObject;
    QStringList failures;
    // The table is in lower case. A missing format becomes an empty string, which matches no entry
    // and fails.
    if (!level.formats.contains(input.format.value_or(QString()).toLower()))
        failures << p + " needs TIFF, JPEG 2000 or JPEG (this is " + formatWord(input.format) + ")";
    // Exactly 300 passes, whereas the FADGI check asks for more than its limit.
    if (ppi < 300)
        failures << p + " needs 300 ppi at the object (this is " + Format::fixed(ppi, 0) + ")";
    // The file's own depth comes first, then the camera's. If neither is there, the depth counts
    // as 0 and fails, unless it is flagged as unknown: then it stays empty and the check is
    // skipped.
    std::optional<int> depth = input.fileBitDepth;
    if (!depth && !input.bitDepthUnknown)
        depth = input.bitDepth.value_or(0);
    if (depth && *depth <= 7)
        failures << p + " needs at least 8-bit";
    const ColorSpace space = recognise(input.profileName, input.colorModel);
    if (!contains(level.spaces, space))
        failures << p + " needs " + joinedNames(level.spaces, " or ") + " (this is " + displayName(space) +
                        ")";
    // Without measured colour these checks are left out, not failed. A value equal to its limit
    // passes here: white balance 3.0 meets a limit of 3.
    if (input.color) {
        const ColorMetrics& c = *input.color;
        if (c.whiteBalance > level.whiteBalance)
            failures << measured(p + " needs white balance ΔE ≤ ", level.whiteBalance, c.whiteBalance);
        if (c.toneDeltaL > level.tone)
            failures << measured(p + " needs exposure ΔL ≤ ", level.tone, c.toneDeltaL);
        // A level without a limit for this value, such as Extra Light, skips the check.
        if (level.meanDE && c.meanDE2000 > *level.meanDE)
            failures << measured(p + " needs mean ΔE ≤ ", *level.meanDE, c.meanDE2000);
        if (level.maxDE && c.maxDE2000 > *level.maxDE)
            failures << measured(p + " needs max ΔE ≤ ", *level.maxDE, c.maxDE2000);
    }
    return failures;
}

} // namespace

QString rawValue(Standard standard) {
    switch (standard) {
    case Standard::fadgi:
        return QStringLiteral("fadgi");
    case Standard::iso19264:
        return QStringLiteral("iso19264");
    case Standard::metamorfoze:
        return QStringLiteral("metamorfoze");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new standard lacks its case.
    return {};
}

QString title(Standard standard) {
    switch (standard) {
    case Standard::fadgi:
        return QStringLiteral("FADGI (2D art)");
    case Standard::iso19264:
        return QStringLiteral("ISO 19264-1");
    case Standard::metamorfoze:
        return QStringLiteral("Metamorfoze");
    }
    return {};
}

ColorSpace recognise(const std::optional<QString>& profileName, const std::optional<QString>& colorModel) {
    // Whole word only, so that "label" in a profile name does not match.
    static const QRegularExpression labWord(QStringLiteral("\\blab\\b"));
    // The guards on both sides keep the letters from matching inside a longer word, while
    // "eciRGB", "eci-rgb" and "ECI RGB v2" all match. The patterns are in lower case, as is the
    // text they are tried on.
    static const QRegularExpression eciRgb(QStringLiteral("(?<![a-z])eci[\\s_-]?rgb(?![a-z])"));
    static const QRegularExpression adobeRgb(QStringLiteral("adobe\\s*rgb"));
    const QString profile = profileName.value_or(QString()).toLower();
    const QString model = colorModel.value_or(QString()).toLower();
    // Models other than RGB are ruled out first, so a CMYK, Lab or grey picture is never graded by
    // an RGB name in its profile.
    if (model == "cmyk" || model == "lab" || isGreyModel(model) || profile.contains("cmyk") ||
        labWord.match(profile).hasMatch())
        return ColorSpace::other;
    if (eciRgb.match(profile).hasMatch())
        return ColorSpace::eciRGB;
    if (adobeRgb.match(profile).hasMatch())
        return ColorSpace::adobeRGB;
    if (profile.contains("prophoto") || profile.contains("romm"))
        return ColorSpace::proPhoto;
    if (profile.contains("srgb"))
        return ColorSpace::sRGB;
    // A profile that is named but not recognised is not guessed at from the model: "Display P3"
    // with model "RGB" gives other.
    if (!profile.isEmpty())
        return ColorSpace::other;
    // With no profile name at all, plain RGB is taken as sRGB.
    return model == "srgb" || model == "rgb" ? ColorSpace::sRGB : ColorSpace::other;
}

QString displayName(ColorSpace space) {
    switch (space) {
    case ColorSpace::sRGB:
        return QStringLiteral("sRGB");
    case ColorSpace::adobeRGB:
        return QStringLiteral("Adobe RGB (1998)");
    case ColorSpace::proPhoto:
        return QStringLiteral("ProPhoto RGB");
    case ColorSpace::eciRGB:
        return QStringLiteral("eciRGB v2");
    case ColorSpace::other:
        return QStringLiteral("an unrecognised colour space");
    }
    return {};
}

const std::vector<FadgiLevel>& fadgiLevels() {
    using S = ColorSpace;
    // Must stay in order of stars with no gaps: fadgiGrade stops at the first level that fails,
    // and isoGrade looks a level up at index stars − 1.
    static const std::vector<FadgiLevel> levels = {
        {1, 292.5, 8, {S::sRGB, S::adobeRGB, S::proPhoto, S::eciRGB}, false, 6.5, 13, 8, 6},
        {2, 292.5, 8, {S::sRGB, S::adobeRGB, S::proPhoto, S::eciRGB}, false, 5, 10, 6, 4.5},
        {3, 441, 16, {S::adobeRGB, S::proPhoto, S::eciRGB}, true, 3.5, 7, 4, 3},
        {4, 594, 16, {S::adobeRGB, S::proPhoto, S::eciRGB}, true, 2, 4, 2, 1.5},
    };
    return levels;
}

const std::vector<MetamorfozeLevel>& metamorfozeLevels() {
    using S = ColorSpace;
    // Ordered from easiest to strictest, since metamorfozeGrade stops at the first failure. It
    // also compares the name "Extra Light" to choose the light, so a renamed level needs a change
    // there too.
    static const std::vector<MetamorfozeLevel> levels = {
        {"Extra Light",
         {"tiff", "tif", "jp2", "jpeg", "jpg", "pdf"},
         {S::eciRGB, S::adobeRGB, S::sRGB},
         5,
         4,
         std::nullopt,
         std::nullopt},
        {"Light", {"tiff", "tif", "jp2", "jpeg", "jpg"}, {S::eciRGB, S::adobeRGB}, 3, 2, 4.0, 14.0},
        {"Full", {"tiff", "tif", "jp2", "jpeg", "jpg"}, {S::eciRGB}, 3, 2, 3.0, 7.0},
    };
    return levels;
}

QString flatOriginalsLight() {
    return QStringLiteral(
        "flat originals are lit evenly from two sides; this app does not measure how evenly");
}

std::optional<QString> depthWords(const Input& input) {
    // There is something to say only when both depths are known and differ, as in "8-bit file,
    // photographed in 14 bits".
    if (!input.bitDepth || !input.fileBitDepth || *input.bitDepth == *input.fileBitDepth)
        return std::nullopt;
    return QString::number(*input.fileBitDepth) + QStringLiteral("-bit file, photographed in ") +
           QString::number(*input.bitDepth) + QStringLiteral(" bits");
}

QString depthPhrase(const Input& input) {
    QString what;
    // From most to least informative: both depths where they differ, the file's, the camera's,
    // then "unread".
    if (const auto words = depthWords(input))
        what = Assessment::article(*words);
    else if (input.fileBitDepth)
        what = QString::number(*input.fileBitDepth) + QStringLiteral("-bit");
    else if (input.bitDepth)
        what = QString::number(*input.bitDepth) + QStringLiteral("-bit");
    else
        what = QStringLiteral("unread");
    return QStringLiteral("this is ") + what;
}

QStringList fadgiFailures(const FadgiLevel& level, const Input& input) {
    static const QStringList formats = {"tiff", "tif", "jp2", "jpeg2000", "jpx"};
    const QString p = stars(level.stars);
    QStringList failures;
    if (!formats.contains(input.format.value_or(QString()).toLower()))
        failures << p + " needs a TIFF or JPEG 2000 master (this is " + formatWord(input.format) + ")";
    // An absent resolution is passed over here, as fadgiGrade deals with it first. The limit
    // itself does not pass: 441 ppi fails 3★.
    if (input.ppiAtObject && !(*input.ppiAtObject > level.minPPI))
        failures << p + " needs more than " + Format::trim(level.minPPI) + " ppi at the object (this is " +
                        Format::fixed(*input.ppiAtObject, 0) + ")";
    // The file's depth decides whenever it is known, so an 8-bit export of a 14-bit photograph
    // counts as 8-bit. Without it the camera's depth is used, and a missing one fails unless it is
    // flagged as unknown.
    bool depthFails = false;
    if (input.fileBitDepth)
        depthFails = *input.fileBitDepth < level.bits;
    else if (!input.bitDepthUnknown)
        depthFails = !input.bitDepth || *input.bitDepth < level.bits;
    if (depthFails)
        failures << p + " needs " + QString::number(level.bits) + "-bit (" + depthPhrase(input) + ")";
    const ColorSpace space = recognise(input.profileName, input.colorModel);
    if (!contains(level.spaces, space))
        failures << p + " needs " + joinedNames(level.spaces, ", ") + " (this is " + displayName(space) + ")";
    if (level.colorOnly && isGreyModel(input.colorModel.value_or(QString()).toLower()))
        failures << p + " needs colour, not greyscale";
    if (input.color) {
        const ColorMetrics& c = *input.color;
        // Written as "not below" so that a value equal to the limit fails, and so does one that is
        // not a number. A mean of 3.5 therefore misses 3★.
        if (!(c.meanDE2000 < level.meanDE))
            failures << measured(p + " needs mean ΔE2000 below ", level.meanDE, c.meanDE2000);
        if (!(c.p90DE2000 < level.p90DE))
            failures << measured(p + " needs 90th-percentile ΔE2000 below ", level.p90DE, c.p90DE2000);
        if (!(c.whiteBalance < level.whiteBalance))
            failures << measured(p + " needs white balance below ΔE ", level.whiteBalance, c.whiteBalance);
        if (!(c.toneDeltaL < level.tone))
            failures << measured(p + " needs tone response below ΔL ", level.tone, c.toneDeltaL);
    }
    return failures;
}

Grade fadgiGrade(const Input& input) {
    if (!input.ppiAtObject)
        return pending(Standard::fadgi, input, fadgiNotMeasured());
    Grade grade{Standard::fadgi, std::nullopt, L::red, {}, notMeasured(input, fadgiNotMeasured()), {}};
    int reached = 0;
    // limitedBy is overwritten on every round, so it ends with the failures of the first level not
    // met, or empty when all are. An 8-bit sRGB TIFF at 350 ppi without colour metrics passes 1★
    // and 2★, then stops at 3★ with sentences on resolution, depth and colour space.
    for (const FadgiLevel& level : fadgiLevels()) {
        grade.limitedBy = fadgiFailures(level, input);
        if (!grade.limitedBy.isEmpty())
            break;
        reached = level.stars;
    }
    if (reached > 0)
        grade.level = stars(reached);
    // One star is red, the same as no level at all.
    grade.light = reached >= 3 ? L::green : reached == 2 ? L::amber : L::red;
    grade.notes << (input.color
                        ? QStringLiteral("colour measured on the sitting's ColorChecker Classic, as its "
                                         "reference card corrects it")
                        : noReferenceCard());
    if (const auto words = depthWords(input))
        grade.notes << *words;
    grade.notes << flatOriginalsLight();
    return grade;
}

// Takes the FADGI grade for its level, notes and unmeasured items, and the input to word the
// failures again. It must be given the input that grade was made from, or level and sentences
// could disagree.
Grade isoGrade(const Grade& fadgi, const Input& input) {
    // 1★ has no counterpart, so it leaves the ISO level empty and the light red.
    static const std::array<std::pair<QString, QString>, 3> correspondence = {
        {{"4★", "Level A"}, {"3★", "Level B"}, {"2★", "Level C"}}};
    Grade grade{Standard::iso19264, std::nullopt, L::red, {}, fadgi.notMeasured, fadgi.notes};
    grade.notes << QStringLiteral("graded through FADGI's correspondence (FADGI 2023, §2.1)");
    // Inside this loop stars is the label from the table and hides the helper function of that
    // name.
    for (const auto& [stars, level] : correspondence)
        if (fadgi.level == stars)
            grade.level = level;
    // A pending grade has no failures to translate, so its request for a scale is passed on as it
    // is.
    if (fadgi.light == L::pending) {
        grade.light = L::pending;
        grade.limitedBy = fadgi.limitedBy;
        return grade;
    }
    grade.light = !grade.level ? L::red : grade.level == "Level C" ? L::amber : L::green;
    // The FADGI level that matches the next ISO level up. The FADGI grade's own sentences will not
    // do: with no stars they speak of 1★, while Level C needs 2★. Level A leaves this at 0, with
    // nothing left to reach.
    int recheckStars = 0;
    if (grade.level == "Level B")
        recheckStars = 4;
    else if (grade.level == "Level C")
        recheckStars = 3;
    else if (!grade.level)
        recheckStars = 2;
    if (recheckStars == 0)
        return grade;
    // Taken by value because the label is rewritten: "3★ needs 16-bit" becomes "Level B needs
    // 16-bit".
    for (QString sentence : fadgiFailures(fadgiLevels()[recheckStars - 1], input)) {
        for (const auto& [stars, level] : correspondence)
            sentence.replace(stars, level);
        grade.limitedBy << sentence;
    }
    return grade;
}

Grade metamorfozeGrade(const Input& input) {
    if (!input.ppiAtObject)
        return pending(Standard::metamorfoze, input, metamorfozeNotMeasured());
    Grade grade{
        Standard::metamorfoze, std::nullopt, L::red, {}, notMeasured(input, metamorfozeNotMeasured()), {}};
    // Climbs as fadgiGrade does. Failing Extra Light leaves the level empty and the light red, and
    // failing Full keeps Light with the sentences for Full.
    for (const MetamorfozeLevel& level : metamorfozeLevels()) {
        grade.limitedBy = metamorfozeFailures(level, input);
        if (!grade.limitedBy.isEmpty())
            break;
        grade.level = level.name;
    }
    grade.light = !grade.level ? L::red : grade.level == "Extra Light" ? L::amber : L::green;
    grade.notes << (input.color
                        ? QStringLiteral("colour measured on a ColorChecker Classic; Metamorfoze measures on "
                                         "a ColorChecker Digital SG, so this is indicative")
                        : noReferenceCard());
    const double ppi = *input.ppiAtObject;
    // Too high a resolution adds a note and leaves the level alone, because scaling down can cure
    // it.
    if (ppi > 600)
        grade.notes << QStringLiteral("sampled at ") + Format::fixed(ppi, 0) +
                           QStringLiteral(
                               " ppi; Metamorfoze allows at most 600 ppi, so an export for it would be "
                               "scaled down");
    if (const auto words = depthWords(input))
        grade.notes << *words;
    grade.notes << flatOriginalsLight();
    return grade;
}

std::vector<Grade> grades(const Input& input) {
    // Works on a copy, so the caller's input keeps its value.
    Input adjusted = input;
    // A resolution that is not finite, not positive or a million and more is treated as missing.
    // The grades then come out as pending instead of failing or passing on a meaningless number.
    if (adjusted.ppiAtObject && !(std::isfinite(*adjusted.ppiAtObject) && *adjusted.ppiAtObject > 0 &&
                                  *adjusted.ppiAtObject < 1'000'000))
        adjusted.ppiAtObject.reset();
    const Grade fadgi = fadgiGrade(adjusted);
    // The order is fixed: FADGI, ISO, Metamorfoze. ISO gets the finished FADGI grade, and all
    // three see the same adjusted input.
    return {fadgi, isoGrade(fadgi, adjusted), metamorfozeGrade(adjusted)};
}

} // namespace tessarin::Standards
