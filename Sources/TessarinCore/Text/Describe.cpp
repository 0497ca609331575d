/*
 * Turns an object's measurements, colours and record fields into short English sentences.
 * describeObject works in a fixed order: identity, size with proportion, fill, colours, tinge,
 * then the facts of the record. The say functions it calls pick words from bands of a number, and
 * most return nothing for a number that makes no sense. Missing data usually drops its sentence,
 * but identity and size have a fallback sentence of their own. fillFromAlpha stands apart: it
 * measures from pixels a fraction of the kind sayFill puts into words.
 */
#include "TessarinCore/Text/Describe.h"

#include "TessarinCore/Chart/ColorClusters.h"
#include "TessarinCore/Chart/Colors.h"
#include "TessarinCore/Text/Format.h"

#include <algorithm>

namespace tessarin::Describe {

namespace {

const QString emDash = QStringLiteral(" \u2014 ");

// An absent key, a null value and text of nothing but spaces all count as missing, so callers
// never build a sentence around a blank.
std::optional<QString> field(const DescribableObject& object, const char* key) {
    const auto found = object.metadata.find(QString::fromLatin1(key));
    if (found == object.metadata.end() || !found->second)
        return std::nullopt;
    const QString trimmed = found->second->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QString capitalised(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// The ratio words shared by proportion and elongation; `twice` etc. get `comparison` appended.
QString ratioWords(double ratio, const QString& comparison) {
    // Rounds to one decimal before choosing, so the words agree with the figure that would be
    // printed: 1.87 becomes 1.9 and reads "About twice", while 2.34 becomes 2.3 and is given as a
    // number. Both callers have already dealt with ratios below 1.6.
    const double r1 = Format::jsRound(ratio * 10) / 10;
    if (r1 >= 1.9 && r1 <= 2.1)
        return "About twice " + comparison;
    if (r1 >= 2.9 && r1 <= 3.1)
        return "About three times " + comparison;
    if (r1 >= 3.9 && r1 <= 4.1)
        return "About four times " + comparison;
    return "About " + Format::trim(r1) + " times " + comparison;
}

// An unset, zero, negative or NaN measure counts as not given.
bool positive(const std::optional<double>& value) {
    return value && *value > 0;
}

} // namespace

QString sayMm(double millimetres) {
    // Small sizes keep one decimal and larger ones are whole: 4.26 gives 4.3, and 12.6 gives 13.
    if (millimetres < 10)
        return Format::trim(Format::jsRound(millimetres * 10) / 10);
    return Format::trim(Format::jsRound(millimetres));
}

std::optional<QString> sayProportion(double width, double height) {
    // Phrased as "not above zero" so that NaN is refused as well; a plain "<= 0" would let it
    // through.
    if (!(width > 0) || !(height > 0))
        return std::nullopt;
    // Larger over smaller keeps the ratio at 1 or more, and `wide` remembers the direction. 130 by
    // 100 gives 1.3, "About a third again as wide as it is tall"; 100 by 130 gives the same ratio
    // with "as tall as it is wide".
    const double r = std::max(width, height) / std::min(width, height);
    const bool wide = height <= width;
    const QString c =
        wide ? QStringLiteral("as wide as it is tall") : QStringLiteral("as tall as it is wide");
    if (r < 1.08)
        return QStringLiteral("Almost as wide as it is tall");
    if (r < 1.25)
        return wide ? QStringLiteral("Slightly wider than tall")
                    : QStringLiteral("Slightly taller than wide");
    if (r < 1.4)
        return "About a third again " + c;
    if (r < 1.6)
        return "About half again " + c;
    return ratioWords(r, c);
}

// Unlike sayProportion, this ignores which argument is larger and calls the longer side the
// length: 30 by 90 and 90 by 30 both read "About three times as long as it is wide".
std::optional<QString> sayElongation(double length, double breadth) {
    if (!(length > 0) || !(breadth > 0))
        return std::nullopt;
    const double r = std::max(length, breadth) / std::min(length, breadth);
    const QString c = QStringLiteral("as long as it is wide");
    if (r < 1.08)
        return QStringLiteral("About as long as it is wide");
    if (r < 1.25)
        return QStringLiteral("Slightly longer than wide");
    if (r < 1.4)
        return "About a third again " + c;
    if (r < 1.6)
        return "About half again " + c;
    return ratioWords(r, c);
}

std::optional<QString> sayFill(double fill) {
    // The fill is a fraction of the box, so anything above 1 is refused along with zero, negatives
    // and NaN.
    if (!(fill > 0) || fill > 1)
        return std::nullopt;
    struct Row {
        double atLeast;
        const char* amount;
        const char* shape;
    };
    // Rows must stay in descending order, because the first one reached wins: 0.6 misses 0.88 and
    // 0.72 and stops at 0.58, "about two thirds of". The closing row at 0 takes whatever is left.
    static const Row rows[] = {
        {0.88, "almost all of", "a blocky, closed shape"},
        {0.72, "about three quarters of", "a rounded or squarish shape"},
        {0.58, "about two thirds of", "a rounded shape with cut-away edges"},
        {0.42, "about half of", "a tapering or curved shape"},
        {0.28, "about a third of", "a narrow or strongly curved shape"},
        {0.15, "about a fifth of", "a thin or many-armed shape"},
        {0, "a small part of", "a very thin or spindly shape"},
    };
    for (const Row& row : rows)
        if (fill >= row.atLeast)
            return "It fills " + QString::fromUtf8(row.amount) + " its box" + emDash +
                   QString::fromUtf8(row.shape);
    return std::nullopt;
}

QString sayColour(const QString& hex) {
    const std::optional<Rgb> color = Colors::parseHex(hex);
    if (!color)
        return QStringLiteral("grey");
    const int largest = std::max({color->r, color->g, color->b});
    // v is the brightest channel as a fraction of 255; k is the gap between the brightest and
    // darkest channels in steps of 0 to 255, so a pure grey has k = 0.
    const double v = largest / 255.0;
    const int k = largest - std::min({color->r, color->g, color->b});
    const QString prefix = v < 0.28   ? QStringLiteral("dark ")
                           : v > 0.78 ? QStringLiteral("pale ")
                                      : QString();
    const std::optional<double> hue = Colors::hueOf(color->r, color->g, color->b);
    // When the channels nearly agree, a difference of a step or two swings the hue widely, so a
    // gap under 8 is described as a grey instead.
    if (hue && k >= 8) {
        QString name = Colors::hueFamilyNames().at(Colors::hueFamily(*hue));
        // Brown has no hue of its own: it is a darker orange, so brightness decides between the
        // two names.
        if (name == "orange" && v < 0.65)
            name = QStringLiteral("brown");
        // A weak colour gets "greyish" in place of the dark or pale prefix, not in addition to it.
        return k < speechStrongChroma ? "greyish " + name : prefix + name;
    }
    // Only colours without a usable hue get this far. #202020 has v = 0.125 and is near-black,
    // #404040 has 0.25 and is "dark grey", #d0d0d0 has 0.82 and is "pale grey".
    if (v < 0.2)
        return QStringLiteral("near-black");
    if (v > 0.85)
        return QStringLiteral("near-white");
    return prefix + "grey";
}

std::optional<QString> sayShare(double share) {
    if (!(share > 0))
        return std::nullopt;
    struct Row {
        double atLeast;
        const char* words;
    };
    // Descending order matters here too: 0.3 misses 0.38 and stops at 0.22, "about a quarter of
    // it". Shares below 0.02 match no row and become a trace.
    static const Row rows[] = {
        {0.8, "nearly all of it"},       {0.55, "more than half of it"}, {0.38, "roughly half of it"},
        {0.22, "about a quarter of it"}, {0.12, "about a sixth of it"},  {0.07, "about a tenth of it"},
        {0.02, "a small part of it"},
    };
    for (const Row& row : rows)
        if (share >= row.atLeast)
            return QString::fromUtf8(row.words);
    return QStringLiteral("a trace of it");
}

// Counts the pixels that are at least half opaque and divides by the area of the smallest upright
// box around them, so empty margins do not matter. Three such pixels in a 2 by 2 corner give 0.75,
// whatever the size of the picture.
std::optional<double> fillFromAlpha(const std::vector<std::uint8_t>& pixels, int width, int height,
                                    int channels) {
    if (width <= 0 || height <= 0 || channels <= 0)
        return std::nullopt;
    long long count = 0;
    // The limits start inside out, so the first counted pixel sets all four.
    int minColumn = width, maxColumn = -1, minRow = height, maxRow = -1;
    for (int j = 0; j < height; ++j) {
        for (int k = 0; k < width; ++k) {
            // Alpha is taken to be the last channel of each interleaved pixel: with 4 channels and
            // width 10, row 1 and column 2 give 4 * 12 + 3 = 51.
            const size_t at =
                size_t(channels) * (size_t(j) * size_t(width) + size_t(k)) + size_t(channels) - 1;
            // Pixels beyond the end of a short buffer count as transparent.
            if (at >= pixels.size() || pixels[at] < 128)
                continue;
            ++count;
            minColumn = std::min(minColumn, k);
            maxColumn = std::max(maxColumn, k);
            minRow = std::min(minRow, j);
            maxRow = std::max(maxRow, j);
        }
    }
    // Without a counted pixel the limits are still inside out and describe no box.
    if (count == 0)
        return std::nullopt;
    const double box = double(maxColumn - minColumn + 1) * double(maxRow - minRow + 1);
    return std::min(double(count) / box, 1.0);
}

ObjectDescription describeObject(const DescribableObject& object) {
    QStringList sentences;
    const auto type = field(object, "object_type");
    const auto material = field(object, "material");
    if (type && material)
        sentences << capitalised(*material + ' ' + *type + '.');
    else if (type)
        sentences << capitalised(*type + '.');
    else if (material)
        sentences << "An object of " + *material + '.';
    else
        sentences << QStringLiteral("An object, not yet identified in the record.");

    // Length and breadth take precedence over width and height. A pair is used only when both of
    // its values are positive, and the two pairs are never mixed.
    if (positive(object.lengthMm) && positive(object.breadthMm)) {
        sentences << sayMm(*object.lengthMm) + " by " + sayMm(*object.breadthMm) + " millimetres.";
        // sayElongation always returns words for two positive sides, which the condition has just
        // established, so the result is read without a check; sayProportion below relies on the
        // same rule.
        sentences << *sayElongation(*object.lengthMm, *object.breadthMm) + '.';
    } else if (positive(object.widthMm) && positive(object.heightMm)) {
        sentences << sayMm(*object.widthMm) + " by " + sayMm(*object.heightMm) + " millimetres.";
        sentences << *sayProportion(*object.widthMm, *object.heightMm) + '.';
    } else {
        sentences << QStringLiteral("No scale has been set for this photograph, so its size is not known.");
    }

    if (object.fill)
        if (const auto words = sayFill(*object.fill))
            sentences << *words + '.';

    QString mainWords;
    if (!object.colors.empty()) {
        mainWords = sayColour(object.colors.front());
        if (!object.colorShares.empty()) {
            // The first share is read as belonging to the first colour, so both lists must be in
            // the same order. A share of 0.3 selects the "More … than anything else" wording.
            const double s = object.colorShares.front();
            const QString share = sayShare(s).value_or(QString());
            if (s >= 0.5)
                sentences << "Mostly " + mainWords + emDash + share + '.';
            else if (s >= 0.25)
                sentences << "More " + mainWords + " than anything else" + emDash + share + '.';
            else
                sentences << "Its largest single colour is " + mainWords + ", " + share + '.';
        } else {
            sentences << "Mostly " + mainWords + '.';
        }
        if (object.colors.size() >= 2) {
            const QString second = sayColour(object.colors[1]);
            // Two different hex values can come out as the same words, and naming them twice would
            // tell the reader nothing.
            if (second != mainWords)
                sentences << "Also " + second + '.';
        }
    }

    if (!object.tinge.empty()) {
        const QString tinge = sayColour(object.tinge.front());
        // A tinge without a known share is accepted as slight; one covering more than
        // tingeMaxShare is left out.
        const bool slight = object.tingeShares.empty() || object.tingeShares.front() <= tingeMaxShare;
        const bool different = object.colors.empty() || tinge != mainWords;
        if (slight && different) {
            const auto share =
                object.tingeShares.empty() ? std::nullopt : sayShare(object.tingeShares.front());
            sentences << (share ? "Tinged " + tinge + " over " + *share + '.' : "Tinged " + tinge + '.');
        }
    }

    if (const auto condition = field(object, "condition"))
        sentences << "Recorded as " + condition->toLower() + '.';
    // A count of 1 means the object stands alone, so it is not mentioned; the angle count below
    // follows the same rule.
    if (object.fragmentCount && *object.fragmentCount >= 2)
        sentences << "One of " + QString::number(*object.fragmentCount) + " linked pieces.";
    if (object.angleCount && *object.angleCount >= 2)
        sentences << "Photographed from " + QString::number(*object.angleCount) + " sides.";
    const auto site = field(object, "site");
    const auto period = field(object, "period");
    if (site && period)
        sentences << "From " + *site + ", dated " + *period + '.';
    else if (site)
        sentences << "From " + *site + '.';
    else if (period)
        sentences << "Dated " + *period + '.';
    return {sentences, sentences.join(' ')};
}

} // namespace tessarin::Describe
