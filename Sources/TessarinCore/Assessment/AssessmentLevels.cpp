/*
 * Grades a picture against six criteria and gives it the level of its weakest one. assess calls
 * one function for each criterion; each turns part of the Input into a Row with the level it
 * allows, a text of what was found and, where it holds the picture back, the need it misses.
 * Result then answers questions about those rows, such as which of them set the level and which
 * could not be measured. The helpers at the top choose how many decimals a number gets, so that a
 * near miss does not read as its limit. Nothing is kept between calls.
 */
#include "TessarinCore/Assessment/AssessmentLevels.h"

#include "TessarinCore/Assessment/Article.h"
#include "TessarinCore/Assessment/FocusMap.h"
#include "TessarinCore/Assessment/Standards.h"
#include "TessarinCore/Text/Format.h"

#include <algorithm>
#include <cmath>

namespace tessarin::Assessment {

namespace {

QString rounded(double value, int decimals) {
    const double factor = std::pow(10.0, decimals);
    return Format::trim(std::round(value * factor) / factor);
}

// Adds up to two decimals while the value would read the same as its limit. 11.96 against 12 with
// one decimal rounds to 12 on both sides, so the second decimal is tried and "11.96" is returned.
// A value equal to its limit keeps the fewest decimals.
QString shownPercent(double value, double limit, int decimals) {
    for (int d = decimals; d < decimals + 2; ++d) {
        const QString text = rounded(value, d);
        if (text != rounded(limit, d) || value == limit)
            return text;
    }
    return rounded(value, decimals + 2);
}

// Small percentages get more decimals: 12.3 is shown as 12, 1.26 as 1.3 and 0.126 as 0.13.
int percentDecimals(double percent) {
    return percent >= 10 ? 0 : percent >= 1 ? 1 : 2;
}

// %(x, L): a percentage against its limit, with " %".
QString percent(double value, double limit) {
    // The starting decimals follow the value, not the limit: 1.04 against 1 starts with one
    // decimal, reads as 1 there, and becomes "1.04 %".
    return shownPercent(value, limit, percentDecimals(value)) + QStringLiteral(" %");
}

// No needs gives no text rather than an empty one, because Result::limitedBy tests whether the
// text is there.
std::optional<QString> joined(const QStringList& needs) {
    if (needs.isEmpty())
        return std::nullopt;
    return needs.join(QStringLiteral("; "));
}

// A missing format becomes an empty string, which is not in the list, so it counts as not
// lossless. Camera raws are not listed either; captureAndFile tests for them separately.
bool isLossless(const std::optional<QString>& format) {
    static const QStringList lossless = {"tiff", "tif", "png", "psd"};
    return lossless.contains(format.value_or(QString()).toLower());
}

// Zero, negative, infinite and NaN values are treated like a missing one, so callers may compare
// and print what passes.
bool usable(std::optional<double> value) {
    return value && std::isfinite(*value) && *value > 0;
}

QString methodWords(ScaleMethod method) {
    switch (method) {
    case ScaleMethod::board:
        return QStringLiteral("the board");
    case ScaleMethod::calipers:
        return QStringLiteral("calipers");
    case ScaleMethod::ruler:
        return QStringLiteral("a ruler");
    case ScaleMethod::optics:
        return QStringLiteral("the lens's optics");
    case ScaleMethod::other:
        return QStringLiteral("an unnamed method");
    }
    return {};
}

// Gives the row for a reading without a value, or nothing when reading.value may be used. Such a
// row allows Reproduction, the highest level, so a measurement that is missing does not pull the
// result down; measured = false marks it instead.
template <typename Value>
std::optional<Row> unmeasuredRow(Criterion criterion, const Reading<Value>& reading) {
    using Kind = typename Reading<Value>::Kind;
    // Result::provisional compares against this exact text, so the two must change together.
    if (reading.kind == Kind::pending)
        return Row{criterion, Level::reproduction, QStringLiteral("not measured yet"), {}, {}, false};
    if (reading.kind == Kind::unavailable)
        return Row{criterion, Level::reproduction, reading.reason, {}, {}, false};
    return std::nullopt;
}

} // namespace

QString title(Level level) {
    switch (level) {
    case Level::recordShot:
        return QStringLiteral("Record shot");
    case Level::study:
        return QStringLiteral("Study");
    case Level::reproduction:
        return QStringLiteral("Reproduction");
    }
    return {};
}

QString meaning(Level level) {
    switch (level) {
    case Level::recordShot:
        return QStringLiteral("Records the object: what it is and what it looks like.");
    case Level::study:
        return QStringLiteral(
            "Good enough to study the object from: its detail, colour and size can be read off the picture.");
    case Level::reproduction:
        return QStringLiteral("Good enough to stand in for the object: to print at its size, measure from "
                              "and compare colour against.");
    }
    return {};
}

// The step by one needs the levels to be consecutive values from lowest to highest; std::min in
// assess leans on the same order.
std::optional<Level> next(Level level) {
    if (level == Level::reproduction)
        return std::nullopt;
    return Level(int(level) + 1);
}

QString rawValue(Criterion criterion) {
    // Indexed by the criterion's number without a bounds check, so the entries must stand in the
    // order of the enum, and a new criterion needs its entry here. The spelling is "colour"
    // although the enumerator is color.
    static const std::array<const char*, 6> raw = {"resolution", "scale",          "colour",
                                                   "exposure",   "captureAndFile", "sharpness"};
    return QString::fromLatin1(raw[std::size_t(criterion)]);
}

QString title(Criterion criterion) {
    switch (criterion) {
    case Criterion::resolution:
        return QStringLiteral("Resolution at the object");
    case Criterion::scale:
        return QStringLiteral("Scale");
    case Criterion::color:
        return QStringLiteral("Colour");
    case Criterion::exposure:
        return QStringLiteral("Exposure");
    case Criterion::captureAndFile:
        return QStringLiteral("Capture and file");
    case Criterion::sharpness:
        return QStringLiteral("Sharpness");
    }
    return {};
}

QString what(Criterion criterion) {
    switch (criterion) {
    case Criterion::resolution:
        return QStringLiteral(
            "Pixels per millimetre on the object itself, from its scale — not the file's size. It "
            "decides how much fine detail is in the picture.");
    case Criterion::scale:
        return QStringLiteral(
            "How the picture's scale was set and how uncertain it is. A reproduction is measured "
            "from, so it asks for calipers or the board and an uncertainty within 1 %.");
    // The 1 % is written out here and again in scale(), apart from the constant that is compared;
    // a changed threshold has to be changed in all of them.
    case Criterion::color:
        return QStringLiteral("Colour error measured on the ColorChecker photographed in the same sitting, "
                              "as its card corrects it.");
    case Criterion::exposure:
        return QStringLiteral(
            "The share of the object's own pixels driven to pure white or pure black, where detail "
            "is gone. The ground is not counted.");
    case Criterion::captureAndFile:
        return QStringLiteral(
            "Whether the picture came in as a camera raw or a lossless file, how many bits it "
            "holds, and the master file it is kept as.");
    case Criterion::sharpness:
        return QStringLiteral(
            "How much of the object is in focus, tile by tile. Smooth parts with nothing to read "
            "are counted apart, never as sharp.");
    }
    return {};
}

Focus Focus::from(const FocusMap& map) {
    return {map.inFocusShare(), map.notJudgeableShare()};
}

// No level at all and Record shot both give red; the title tells the two apart.
LightOrPending light(std::optional<Level> level) {
    if (level == Level::reproduction)
        return LightOrPending::green;
    if (level == Level::study)
        return LightOrPending::amber;
    return LightOrPending::red;
}

LightOrPending Row::light() const {
    // An unmeasured row shows pending whatever it allows. A picture without a scale allows just a
    // record shot for resolution, yet its light is pending and not red.
    return measured ? Assessment::light(allows) : LightOrPending::pending;
}

QString Result::title() const {
    return level ? Assessment::title(*level) : QStringLiteral("Below a record shot");
}

LightOrPending Result::light() const {
    return Assessment::light(level);
}

// Keeps the needs of the rows that set the level. With colour at Record shot and scale at Study,
// the result is Record shot and colour's need alone is listed. When level is empty, it matches the
// rows whose allows is empty too.
QStringList Result::limitedBy() const {
    QStringList texts;
    for (const Row& row : rows)
        if (row.allows == level && row.limitedBy)
            texts << *row.limitedBy;
    return texts;
}

std::vector<Row> Result::unmeasured() const {
    std::vector<Row> found;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(found),
                 [](const Row& row) { return !row.measured && row.allows == Level::reproduction; });
    return found;
}

// True while a measurement is still to come. A reading that is unavailable has its own reason as
// detail and does not count, since waiting would not change it.
bool Result::provisional() const {
    return std::any_of(rows.begin(), rows.end(),
                       [](const Row& row) { return !row.measured && row.detail == "not measured yet"; });
}

std::optional<Row> Result::row(Criterion criterion) const {
    for (const Row& row : rows)
        if (row.criterion == criterion)
            return row;
    return std::nullopt;
}

QStringList outside() {
    return {QStringLiteral("Evenness of light — not a goal: the object is lit from one side on purpose."),
            QStringLiteral("Light direction — recorded by the photographer, not measured.")};
}

// For values that are not percentages; starts from one decimal.
QString shown(double value, double limit) {
    return shownPercent(value, limit, 1);
}

// Takes a share as a fraction. 0.798 without a limit gives "80 %"; with the limit 0.8 both would
// read 80, so a decimal is added and it gives "79.8 %".
QString wholePercent(double share, std::optional<double> limit) {
    if (!limit)
        return Format::trim(std::round(share * 100)) + QStringLiteral(" %");
    return shownPercent(share * 100, *limit * 100, 0) + QStringLiteral(" %");
}

// Joins the spellings of one format under one name, in upper or lower case. A format without a
// name of its own is upper-cased, "png" to "PNG"; a missing or empty one is "unknown format".
QString formatName(const std::optional<QString>& format) {
    const QString lower = format.value_or(QString()).toLower();
    if (lower.isEmpty())
        return QStringLiteral("unknown format");
    if (lower == "tif" || lower == "tiff")
        return QStringLiteral("TIFF");
    if (lower == "jpg" || lower == "jpeg")
        return QStringLiteral("JPEG");
    if (lower == "heif" || lower == "heic")
        return QStringLiteral("HEIF");
    if (lower == "psd")
        return QStringLiteral("layered PSD");
    return lower.toUpper();
}

// Builds words such as "16-bit TIFF", followed by the colour space when it is asked for and
// recognised. Without known bits the number is left out.
QString fileWords(const Input& input, bool withSpace) {
    QString words;
    if (input.fileBits)
        words = QString::number(*input.fileBits) + QStringLiteral("-bit ");
    words += formatName(input.fileFormat);
    const Standards::ColorSpace space = Standards::recognise(input.profileName, input.colorModel);
    if (withSpace && space != Standards::ColorSpace::other)
        words += QStringLiteral(", ") + Standards::displayName(space);
    return words;
}

Row resolution(const Input& input) {
    Row row{Criterion::resolution, {}, {}, {}, {}, true};
    // The row is marked unmeasured but still limits to Record shot, unlike a pending reading:
    // Study cannot be granted without knowing the pixels per millimetre.
    if (!usable(input.pxPerMm)) {
        row.allows = Level::recordShot;
        row.detail = QStringLiteral("no scale yet");
        row.limitedBy =
            QStringLiteral("Study needs 12 px/mm at the object — set a scale in Measure to read it");
        row.measured = false;
        return row;
    }
    const double a = *input.pxPerMm;
    // Finds the threshold closest to the value, so that the detail gets extra decimals against the
    // limit it could be mistaken for. 11.96 is 7.96 from 4 and 0.04 from 12, so it is compared
    // with 12 and shown as "11.96 px/mm". On a tie, as at 8, the lower threshold stays.
    double nearest = recordShotPxPerMm;
    if (std::abs(a - studyPxPerMm) < std::abs(a - nearest))
        nearest = studyPxPerMm;
    if (std::abs(a - reproductionPxPerMm) < std::abs(a - nearest))
        nearest = reproductionPxPerMm;
    row.detail = shown(a, nearest) + QStringLiteral(" px/mm");
    // allows stays empty here, which puts the whole result below a record shot. No other criterion
    // leaves it empty.
    if (a < recordShotPxPerMm) {
        row.limitedBy = "A record shot needs 4 px/mm (this is " + shown(a, recordShotPxPerMm) + ")";
    } else if (a < studyPxPerMm) {
        row.allows = Level::recordShot;
        row.limitedBy = "Study needs 12 px/mm (this is " + shown(a, studyPxPerMm) + ")";
    } else if (a < reproductionPxPerMm) {
        row.allows = Level::study;
        row.limitedBy = "Reproduction needs 24 px/mm (this is " + shown(a, reproductionPxPerMm) + ")";
    } else {
        row.allows = Level::reproduction;
    }
    return row;
}

Row scale(const Input& input) {
    // Starts at Record shot, so each early return below has to add just its texts. A missing scale
    // counts as a finding, and the row stays measured.
    Row row{Criterion::scale, Level::recordShot, {}, {}, {}, true};
    if (!input.scale) {
        row.detail = QStringLiteral("not set");
        row.limitedBy =
            QStringLiteral("Study needs a scale with its method and uncertainty — set one in Measure");
        return row;
    }
    const ScaleMethod method = input.scale->method;
    // The uncertainty is a fraction, 0.008 for ±0.8 %. Zero counts as unknown, because usable asks
    // for more than zero.
    const std::optional<double> u =
        usable(input.scale->uncertainty) ? input.scale->uncertainty : std::nullopt;
    QString words = methodWords(method);
    // Needs a non-empty text: each ScaleMethod case in methodWords has one, and a new method must
    // get its words there first.
    words[0] = words[0].toUpper();
    row.detail = words + (u ? QStringLiteral(", ±") + percent(*u * 100, 1)
                            : QStringLiteral(", uncertainty not known"));
    if (method == ScaleMethod::other) {
        row.limitedBy = QStringLiteral("Study needs to know how the scale was set (this one does not say)");
        return row;
    }
    if (!u) {
        row.limitedBy = QStringLiteral("Study needs the scale's uncertainty (this one carries none)");
        return row;
    }
    // Both needs can apply at once. A ruler with an uncertainty of 0.02 stays at Study and lists
    // the method and "this is 2 %", joined by a semicolon.
    QStringList needs;
    if (method == ScaleMethod::ruler || method == ScaleMethod::optics)
        needs << QStringLiteral("Reproduction needs calipers or the board, not ") + methodWords(method);
    if (*u > reproductionScaleUncertainty)
        needs << "Reproduction needs the scale within 1 % (this is " + percent(*u * 100, 1) + ")";
    row.allows = needs.isEmpty() ? Level::reproduction : Level::study;
    row.limitedBy = joined(needs);
    return row;
}

Row color(const Input& input) {
    Row row{Criterion::color, Level::recordShot, {}, {}, {}, true};
    if (!input.color) {
        row.detail = QStringLiteral("no ColorChecker in the sitting");
        row.limitedBy = QStringLiteral("Study needs a ColorChecker in the sitting, mean ΔE2000 ≤ 5 — set the "
                                       "sitting's card in Exposure");
        return row;
    }
    const double m = input.color->meanDE2000;
    const double p = input.color->p90DE2000;
    row.detail = "mean ΔE " + rounded(m, 1) + " · 90th percentile " + rounded(p, 1);
    // The mean alone decides about Study; the 90th percentile is looked at for Reproduction. A
    // mean of 2.5 with a 90th percentile of 7 therefore gives Study, limited by the percentile.
    if (m > studyMeanDE) {
        row.limitedBy = "Study needs mean ΔE2000 ≤ 5 (this is " + shown(m, studyMeanDE) + ")";
        return row;
    }
    row.note = QStringLiteral("measured on the sitting's ColorChecker Classic, as its card corrects it");
    QStringList needs;
    if (m > reproductionMeanDE)
        needs << "Reproduction needs mean ΔE2000 ≤ 3 (this is " + shown(m, reproductionMeanDE) + ")";
    if (p > reproductionP90DE)
        needs << "Reproduction needs 90th-percentile ΔE2000 ≤ 6 (this is " + shown(p, reproductionP90DE) +
                     ")";
    row.allows = needs.isEmpty() ? Level::reproduction : Level::study;
    row.limitedBy = joined(needs);
    return row;
}

Row exposure(const Input& input) {
    if (auto row = unmeasuredRow(Criterion::exposure, input.clipping))
        return *row;
    const Clipping& c = input.clipping.value;
    const double t = c.total();
    const double p = 100 * t;
    Row row{Criterion::exposure, {}, {}, {}, {}, true};
    // The limit for choosing decimals is the next one the picture has to meet: 0.1 % once Study is
    // reached, 1 % before. A share of 0.00104 is 0.104 %, which would read as 0.1 with two
    // decimals, so it is shown as "0.104 % clipped".
    row.detail = percent(p, t <= studyClipped ? 0.1 : 1) + QStringLiteral(" clipped");
    auto part = [](double share) {
        return rounded(share * 100, percentDecimals(share * 100)) + QStringLiteral(" %");
    };
    // The split is given when both ends are clipped, as in "(white 2 %, black 0.3 %)" for 0.02 and
    // 0.003; with one end a single word is enough.
    if (c.white > 0 && c.black > 0)
        row.detail += " (white " + part(c.white) + ", black " + part(c.black) + ")";
    else if (c.white > 0)
        row.detail += QStringLiteral(" white");
    else if (c.black > 0)
        row.detail += QStringLiteral(" black");
    // A share exactly at a limit still passes, here and in the test below.
    if (t > studyClipped) {
        row.allows = Level::recordShot;
        row.limitedBy = "Study needs at most 1 % of the object clipped (this is " + percent(p, 1) + ")";
    } else if (t > reproductionClipped) {
        row.allows = Level::study;
        row.limitedBy =
            "Reproduction needs at most 0.1 % of the object clipped (this is " + percent(p, 0.1) + ")";
    } else {
        row.allows = Level::reproduction;
    }
    return row;
}

// Works in two stages. Needs for Study are gathered first, and if one is missed the row ends at
// Record shot without naming what Reproduction would ask; only then are the needs for Reproduction
// gathered.
Row captureAndFile(const Input& input) {
    Row row{Criterion::captureAndFile, {}, {}, {}, {}, true};
    if (input.isRaw) {
        row.detail = QStringLiteral("raw");
        if (input.recordedBits)
            row.detail += ", " + QString::number(*input.recordedBits) + " bits";
        else if (input.recordedBitsUnknown)
            row.detail += QStringLiteral(", bits not recorded in its header");
        row.detail += " · " + fileWords(input, true);
    } else {
        row.detail = fileWords(input, true);
    }
    QStringList notes;
    if (input.fileNote)
        notes << *input.fileNote;
    if (input.isRaw && input.recordedBitsUnknown)
        notes << QStringLiteral("this raw format does not say how many bits the camera recorded; it is not "
                                "held against the picture");
    row.note = joined(notes);

    // Unknown bits count neither for nor against the picture. The lambda below dereferences
    // recordedBits, so it must be called after bitsKnown has been tested.
    const bool bitsKnown = !input.recordedBitsUnknown && input.recordedBits;
    auto bitsNeed = [&](const QString& level, int needed) {
        const QString bits = QString::number(*input.recordedBits);
        return input.isRaw
                   ? level + " needs " + QString::number(needed) + " bits recorded (photographed in " + bits +
                         " bits)"
                   : level + " needs " + QString::number(needed) + " bits (this picture has " + bits + ")";
    };
    QStringList needs;
    // Bits are judged just for a raw or lossless capture; for another format the format itself is
    // the need, and its bits are not mentioned.
    if (input.isRaw || isLossless(input.captureFormat)) {
        if (bitsKnown && *input.recordedBits < studyRecordedBits)
            needs << bitsNeed(QStringLiteral("Study"), studyRecordedBits);
    } else {
        needs << "Study needs a camera raw or a lossless picture (this is " +
                     article(formatName(input.captureFormat)) + ")";
    }
    // A master that is itself a raw passes for Study, but the TIFF test further down keeps it from
    // Reproduction.
    if (!isLossless(input.fileFormat) && !input.fileIsRaw)
        needs << "Study needs a lossless master (this is " + article(formatName(input.fileFormat)) + ")";
    if (!needs.isEmpty()) {
        row.allows = Level::recordShot;
        row.limitedBy = joined(needs);
        return row;
    }
    // needs is empty again at this point, because the return above took each case where it was
    // not.
    if (bitsKnown && *input.recordedBits < reproductionRecordedBits)
        needs << bitsNeed(QStringLiteral("Reproduction"), reproductionRecordedBits);
    const QString fileFormat = input.fileFormat.value_or(QString()).toLower();
    // Unknown file bits fail here, unlike unknown recorded bits. An 8-bit TIFF reads "this is an
    // 8-bit TIFF", with the article chosen by the number's sound.
    if ((fileFormat != "tiff" && fileFormat != "tif") || !input.fileBits || *input.fileBits < 16)
        needs << "Reproduction needs a 16-bit TIFF (this is " + article(fileWords(input, false)) + ")";
    using Space = Standards::ColorSpace;
    const Space space = Standards::recognise(input.profileName, input.colorModel);
    if (space != Space::adobeRGB && space != Space::proPhoto && space != Space::eciRGB)
        needs << "Reproduction needs Adobe RGB or wider (this is " +
                     (space == Space::sRGB ? QStringLiteral("sRGB")
                                           : QStringLiteral("an unrecognised colour space")) +
                     ")";
    row.allows = needs.isEmpty() ? Level::reproduction : Level::study;
    row.limitedBy = joined(needs);
    return row;
}

Row sharpness(const Input& input) {
    if (auto row = unmeasuredRow(Criterion::sharpness, input.focus))
        return *row;
    const Focus& focus = input.focus.value;
    // An object too smooth to judge is not held against the picture: the row allows Reproduction
    // and is listed by unmeasured(), but is not provisional, as its detail is a different text.
    if (!focus.inFocus)
        return {Criterion::sharpness,
                Level::reproduction,
                QStringLiteral("not judgeable — too little texture to read"),
                {},
                {},
                false};
    const double f = *focus.inFocus;
    Row row{Criterion::sharpness, {}, {}, {}, {}, true};
    // Below the Study threshold the share is compared with 80, otherwise with 95. 0.948 would
    // round to 95 like the limit, so it is shown as "94.8 % in focus".
    row.detail = shownPercent(100 * f, f < studyInFocus ? 80 : 95, 0) + QStringLiteral(" % in focus");
    // 0.005 is the smallest share that rounds to 1 %, so "0 % not judgeable" is not written.
    if (focus.notJudgeable >= 0.005)
        row.detail += " · " + Format::trim(std::round(focus.notJudgeable * 100)) + " % not judgeable";
    if (f < studyInFocus) {
        row.allows = Level::recordShot;
        row.limitedBy =
            "Study needs 80 % of the object in focus (this is " + shownPercent(100 * f, 80, 0) + " %)";
    } else if (f < reproductionInFocus) {
        row.allows = Level::study;
        row.limitedBy =
            "Reproduction needs 95 % of the object in focus (this is " + shownPercent(100 * f, 95, 0) + " %)";
    } else {
        row.allows = Level::reproduction;
    }
    return row;
}

// The lowest level among the rows wins. Resolution at Reproduction, a ruler at Study and no
// ColorChecker, which gives Record shot, make a Record shot.
Result assess(const Input& input) {
    Result result;
    result.rows = {resolution(input), scale(input),          color(input),
                   exposure(input),   captureAndFile(input), sharpness(input)};
    bool belowRecordShot = false;
    Level lowest = Level::reproduction;
    for (const Row& row : result.rows) {
        // An empty allows cannot take part in std::min, so it is remembered apart and leaves
        // result.level empty, whatever the other rows allow.
        if (!row.allows)
            belowRecordShot = true;
        else
            lowest = std::min(lowest, *row.allows);
    }
    if (!belowRecordShot)
        result.level = lowest;
    return result;
}

} // namespace tessarin::Assessment
