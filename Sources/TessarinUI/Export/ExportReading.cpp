/*
 * Words the explanations of the export summary: row() looks up a standing text by title, and
 * part() describes one group of images by an id. part() picks the readings whose ids were chosen,
 * takes their number for the grammar and their limits for the reasons, then tests the id against
 * the fixed ones. Ids of file formats and of imaging standards are taken apart by prefix in
 * formatText and standardText. Reasons from several images pass through ranked() and mostCommon(),
 * which decide what is named and in what order. Nothing is kept between calls but the constant
 * table in row().
 */
#include "TessarinUI/Export/ExportReading.h"

#include "TessarinCatalog/Export/ExportFitness.h"

#include <algorithm>
#include <map>

namespace tessarin::ExportReading {

namespace {

// The words that agree with the number of images a part holds.
struct NumberWords {
    // One is the sole singular: zero takes the plural forms, so an empty choice reads "These 0
    // images".
    explicit NumberWords(qsizetype n) : one(n == 1), count(QString::number(n)) {}
    bool one;
    QString count;

    QString subject() const { return one ? QStringLiteral("This image") : "These " + count + " images"; }
    QString be() const { return one ? QStringLiteral("is") : QStringLiteral("are"); }
    QString have() const { return one ? QStringLiteral("has") : QStringLiteral("have"); }
    QString was() const { return one ? QStringLiteral("was") : QStringLiteral("were"); }
    QString pronoun() const { return one ? QStringLiteral("it") : QStringLiteral("them"); }
    // Starts with its own space and is empty for one image, since "most often" only makes sense
    // across several; callers add it without a space.
    QString most() const { return one ? QString() : QStringLiteral(" most often"); }
    QString images() const { return one ? QStringLiteral("this image") : QStringLiteral("these images"); }
    QString imagesDo() const {
        return one ? QStringLiteral("this image does") : QStringLiteral("these images do");
    }
    QString files() const { return one ? QStringLiteral("this file") : QStringLiteral("these files"); }
    QString pictures() const {
        return one ? QStringLiteral("this picture") : QStringLiteral("these pictures");
    }
    QString until() const { return one ? QStringLiteral("it is") : QStringLiteral("they are"); }
    QString shots() const { return one ? QStringLiteral("a record shot") : QStringLiteral("record shots"); }
};

QString standardName(Standards::Standard standard) {
    switch (standard) {
    case Standards::Standard::fadgi:
        return QStringLiteral("FADGI");
    case Standards::Standard::iso19264:
        return QStringLiteral("ISO 19264");
    case Standards::Standard::metamorfoze:
        return QStringLiteral("Metamorfoze");
    }
    // The switch has no default, so a compiler that warns of unhandled enumerators points here
    // when a standard is added. Until it has a case, its name is empty.
    return {};
}

// Names every missing field, with the number of times it is missing. If two images lack "Date" and
// one lacks "Place", the result is "date (2), place (1)". Unlike mostCommon, it doesn't stop at
// two and shows a count of 1 as well. Labels are lowered after the counting, so two that differ in
// case stay separate entries.
QString missingList(const std::vector<const ExportFitness*>& chosen) {
    QStringList labels;
    for (const ExportFitness* reading : chosen)
        for (const QString& label : reading->missing)
            labels.append(label);
    QStringList entries;
    for (const auto& [label, count] : ranked(labels))
        entries.append(label.toLower() + " (" + QString::number(count) + ")");
    return entries.join(QStringLiteral(", "));
}

// The comparison ignores case and takes both spellings of a format, but the closing sentence
// prints the name as it was given. Whatever none of the three tests matches is described as a
// camera's raw file.
QString formatText(const QString& format, bool standards) {
    const QString upper = format.toUpper();
    if (upper == QLatin1String("TIFF") || upper == QLatin1String("TIF"))
        return standards ? QStringLiteral("TIFF is lossless and accepted as a master by FADGI, ISO 19264 and "
                                          "Metamorfoze.")
                         : QStringLiteral("TIFF is lossless: right for a master.");
    if (upper == QLatin1String("JPEG") || upper == QLatin1String("JPG"))
        return standards ? QStringLiteral("JPEG is compressed and 8-bit: right for an access copy, not for a "
                                          "master. FADGI and ISO 19264 expect a TIFF or JPEG 2000 master — "
                                          "choose a TIFF target for masters.")
                         : QStringLiteral("JPEG is compressed and 8-bit: right for an access copy, not for a "
                                          "master — a study asks for a lossless one. Choose a TIFF target "
                                          "for masters.");
    if (upper == QLatin1String("JP2") || upper == QLatin1String("JPEG2000"))
        return standards ? QStringLiteral("JPEG 2000 is accepted as a master format by FADGI and ISO 19264.")
                         : QStringLiteral("JPEG 2000: a master format, if it was written lossless.");
    return format + QStringLiteral(" is the camera's raw file: the fullest record of the exposure, but not a "
                                   "delivery format. Export a TIFF master from it.");
}

// Takes an id of the form raw value, dash, level, and describes how the chosen images stand
// against that standard. The level is put into the sentence as it comes; "pending" and "below"
// have texts of their own.
QString standardText(const QString& id, const std::vector<const ExportFitness*>& chosen,
                     const NumberWords& n) {
    for (Standards::Standard standard : Standards::allStandards) {
        // The dash belongs to the prefix, so a standard whose raw value merely begins another's
        // does not match the other's ids.
        const QString prefix = Standards::rawValue(standard) + "-";
        if (!id.startsWith(prefix))
            continue;
        const QString level = id.mid(prefix.size());
        const QString name = standardName(standard);
        // Answered before the grades are gathered, because without a scale there is nothing to
        // draw reasons from.
        if (level == QLatin1String("pending"))
            return "Without a scale " + name +
                   " cannot be judged: its levels are set in pixels per inch at the object. Set a scale in "
                   "Measure.";
        // At most one grade is taken from each reading, and a reading not graded by this standard
        // adds none. The pointers lead into the caller's readings, which outlive this call.
        std::vector<const Standards::Grade*> grades;
        for (const ExportFitness* reading : chosen) {
            const auto found =
                std::find_if(reading->grades.begin(), reading->grades.end(),
                             [&](const Standards::Grade& g) { return g.standard == standard; });
            if (found != reading->grades.end())
                grades.push_back(&*found);
        }
        // Each image gives only its first limit, so it has one vote: one held back by three things
        // weighs no more than one held back by a single thing.
        QStringList firstReasons;
        for (const Standards::Grade* grade : grades)
            if (!grade->limitedBy.isEmpty())
                firstReasons.append(grade->limitedBy.first());
        const QString why = mostCommon(firstReasons);
        QString unmeasured;
        // The unmeasured items are read from the first grade alone and not merged across images.
        // At most four are named, and a shorter list is given whole.
        if (!grades.empty() && !grades.front()->notMeasured.isEmpty())
            unmeasured =
                " Not measured here: " + grades.front()->notMeasured.mid(0, 4).join(QStringLiteral(", ")) +
                ".";
        QString text;
        if (level == QLatin1String("below")) {
            text = "According to " + name + ", " + n.imagesDo() + " not reach its lowest level.";
            if (!why.isEmpty())
                text += " What holds them back most often: " + why + ".";
        } else {
            text = n.subject() + " reach " + name + " " + level +
                   " on everything measured here — a green light means nothing measured stands in the way, "
                   "not certified conformance.";
            if (!why.isEmpty())
                text += " The next level up asks for more: " + why + ".";
        }
        return text + unmeasured;
    }
    // No standard's prefix matched, so the id is unknown and part() returns this empty text.
    return {};
}

} // namespace

// Counts in a map, then sorts the pairs by falling count. For the texts b, a, c, b the map gives a
// 1, b 2, c 1, and the sort makes that b 2, a 1, c 1. An empty list gives an empty result.
std::vector<std::pair<QString, int>> ranked(const QStringList& texts) {
    std::map<QString, int> counts;
    for (const QString& text : texts)
        ++counts[text];
    std::vector<std::pair<QString, int>> order(counts.begin(), counts.end());
    // The map gives ordinal order; a stable sort by count keeps it among equals.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return order;
}

// For the reasons scale, colour, scale, exposure this gives "scale (2); colour": exposure ties
// with colour but sorts after it and falls to the limit of two. No texts give an empty string,
// which callers test before they start a sentence with it.
QString mostCommon(const QStringList& texts) {
    QStringList kept;
    for (const auto& [text, count] : ranked(texts)) {
        if (kept.size() == 2)
            break;
        kept.append(count == 1 ? text : text + " (" + QString::number(count) + ")");
    }
    return kept.join(QStringLiteral("; "));
}

// The table is built on the first call and shared by later ones. Its keys must equal the summary's
// row titles letter for letter, since a title that differs even in case finds nothing.
QString row(const QString& title, bool standards) {
    static const std::map<QString, QString> texts = {
        {"Fit for",
         "TESSARIN's own assessment. A record shot records the object; a study is good enough to study it "
         "from — its detail, colour and size; a reproduction can stand in for it. A level is reached when "
         "every criterion allows it: resolution at the object, scale, colour, exposure, capture and file, "
         "and sharpness."},
        {"Sharpness",
         "How much of each object is in focus, read tile by tile on the developed picture at full size. A "
         "study asks for 80 %, a reproduction for 95 % — both provisional. A smooth object with nothing to "
         "read is not judgeable, and is not held back for it."},
        {"Formats", "The file format each image goes out in for the chosen target. Masters want a lossless "
                    "format — TIFF; JPEG is an access copy."},
        {"Resolution",
         "Pixels per millimetre at the object itself, from its scale — not the file's size in pixels. It "
         "says how much fine detail (stamps, tool marks, inscriptions) survives. A record shot asks for 4, a "
         "study 12, a reproduction 24."},
        {"Bit depth",
         "Tonal steps per colour channel, as the original holds them — for a raw, as the camera recorded "
         "them. 8 bits (256 steps) is enough to look at; a study asks for a raw of at least 10 bits, a "
         "reproduction 12, kept in a 16-bit TIFF."},
        {"Metadata",
         "Whether each image carries the minimum an export needs: what it is, what it is made of, "
         "where it is from, when, and on what licence."},
        {"FADGI",
         "The US Federal Agencies Digital Guidelines Initiative, 2023, for two-dimensional art — flat "
         "originals, lit evenly from two sides. One to four stars; three and four need a 16-bit TIFF in a "
         "wide colour space at 441 and 594 ppi at the object. Bit depth is graded by the file, as FADGI "
         "grades it. Only what can be measured here is judged; sharpness (SFR), noise and evenness of light "
         "are not."},
        {"ISO 19264", "ISO 19264-1, the international standard for imaging cultural heritage, read through "
                      "FADGI's correspondence: Level A is FADGI 4★, B is 3★, C is 2★."},
        {"Metamorfoze",
         "The Dutch national guidelines for preservation imaging, 2025: Full, Light and Extra Light. Full "
         "asks for eciRGB v2; colour tolerances are set on a ColorChecker Digital SG, so the app's readings "
         "are indicative."},
    };
    const auto found = texts.find(title);
    if (found == texts.end())
        return {};
    // This addition depends on the setting, so it can't stand in the constant table. The other
    // rows read the same with or without the standards.
    if (title == QLatin1String("Bit depth") && standards)
        return found->second + " FADGI's upper levels ask for a 16-bit file.";
    return found->second;
}

// The tests run from fixed ids to prefixes, and each returns at once, so the order matters only
// for the last two steps. The group an image belongs to is settled before this call: the id is
// taken at its word and not checked against the readings.
QString part(const QString& id, const std::set<qint64>& ids, const std::vector<ExportFitness>& fitness,
             bool standards) {
    std::vector<const ExportFitness*> chosen;
    // Walks the readings rather than the ids, so an id without a reading is left out of the
    // number. Five ids with three readings speak of "These 3 images".
    for (const ExportFitness& reading : fitness)
        if (ids.count(reading.id))
            chosen.push_back(&reading);
    const NumberWords n(qsizetype(chosen.size()));
    QStringList reasonTexts;
    // An image not yet assessed still counts in the number but gives no reasons. Here all limits
    // of an image are pooled, where standardText takes only the first.
    for (const ExportFitness* reading : chosen)
        if (reading->assessment)
            reasonTexts.append(reading->assessment->limitedBy());
    const QString reasons = mostCommon(reasonTexts);

    if (id == QLatin1String("level-3"))
        return n.subject() + " " + n.be() +
               " fit for reproduction: good enough to stand in for the object on everything assessed.";
    // With one image limited by scale the text ends "What keeps it from reproduction: scale." With
    // three, two of them limited by scale, it ends "What keeps them from reproduction most often:
    // scale (2)." If no limits are known, the second sentence is dropped.
    if (id == QLatin1String("level-2")) {
        QString text = n.subject() + " " + n.be() + " fit for study.";
        if (!reasons.isEmpty())
            text += " What keeps " + n.pronoun() + " from reproduction" + n.most() + ": " + reasons + ".";
        return text;
    }
    // Built like the study text, but the reasons now tell what stands between the images and the
    // study level.
    if (id == QLatin1String("level-1")) {
        QString text = n.subject() + " " + n.be() + " " + n.shots() + ".";
        if (!reasons.isEmpty())
            text += " What keeps " + n.pronoun() + " from study" + n.most() + ": " + reasons + ".";
        return text;
    }
    if (id == QLatin1String("level-below"))
        return n.subject() + " " + n.have() +
               " fewer than 4 px/mm at the object: not even a record shot of it. Shoot closer, or with more "
               "pixels.";
    // The subject here is the measurement and not the images, yet the verb still follows their
    // number: "Exposure or sharpness has" for one, "have" for several.
    if (id == QLatin1String("level-provisional"))
        return "Exposure or sharpness " + n.have() + " not been measured on " + n.pictures() +
               " yet; the level stands until " + n.until() +
               ", and may fall. Measure them below, or open one in Edit › Info.";
    // The shares of 80 and 95 % are fixed words, not computed from the readings. They must stay in
    // step with whatever sorts images into these ids, and with the Sharpness text in row().
    if (id == QLatin1String("sharp-3"))
        return n.subject() + " " + n.be() + " in focus over at least 95 % of the object.";
    if (id == QLatin1String("sharp-2"))
        return n.subject() + " " + n.be() +
               " in focus over 80–95 % of the object: enough for study, not for reproduction.";
    if (id == QLatin1String("sharp-1"))
        return n.subject() + " " + n.be() +
               " in focus over less than 80 % of the object. Stop down, move the focus to the object's "
               "middle, or make a focus stack from the raw frames and bring it in as a TIFF or a layered "
               "PSD.";
    if (id == QLatin1String("sharp-unjudged"))
        return n.subject() + " " + n.have() +
               " too little texture to read focus by — a smooth glaze, a polished face. Not judgeable is not "
               "held against " +
               n.pronoun() + ".";
    if (id == QLatin1String("sharp-pending"))
        return QStringLiteral("Not measured yet. Measure them below, or open one in Edit › Info.");
    // As with sharpness, the bounds of 4, 12 and 24 px/mm are written out here and again in the
    // Resolution text of row(), so a change to one has to be made in both. A value on a bound
    // belongs to the higher group: 24 is "at least 24".
    if (id == QLatin1String("res-3"))
        return n.subject() + " " + n.have() + " at least 24 px/mm at the object: enough for reproduction.";
    if (id == QLatin1String("res-2"))
        return n.subject() + " " + n.have() +
               " 12–24 px/mm at the object: enough for study. Fine marks may not hold at reproduction size.";
    if (id == QLatin1String("res-1"))
        return n.subject() + " " + n.have() +
               " 4–12 px/mm at the object: a record shot's. Shoot closer, or with a camera of more pixels.";
    if (id == QLatin1String("res-below"))
        return n.subject() + " " + n.have() +
               " fewer than 4 px/mm at the object: the detail is not in the file.";
    if (id == QLatin1String("res-pending"))
        return QStringLiteral(
            "No scale yet, so the resolution at the object is unknown. Set one in Measure.");
    if (id == QLatin1String("bits-16"))
        return n.subject() + " " + n.have() + " 16 bits per channel." +
               (standards ? QStringLiteral(" FADGI's upper levels and Metamorfoze ask for a 16-bit file.")
                          : QString());
    if (id == QLatin1String("bits-deeper"))
        return n.subject() + " " + n.was() +
               " recorded in 10 to 14 bits — more than 8, as a camera records. A master keeps every one of "
               "them, in a 16-bit file.";
    // Both alternatives must end in a space, because the advice to shoot raw follows either of
    // them directly.
    if (id == QLatin1String("bits-8"))
        return (standards
                    ? "According to FADGI, " + n.images() +
                          " could have more bit depth: 8 bits per channel is fine for viewing, but 3★ and "
                          "4★ need 16-bit masters. "
                    : QStringLiteral("8 bits per channel is fine for viewing, but a study asks for a raw "
                                     "of at least 10 bits. ")) +
               "Shoot raw and export a TIFF — it is written at 16 bits when the original has them.";
    if (id == QLatin1String("bits-other"))
        return "The bit depth cannot be read from " + n.files() +
               " — a raw whose format does not say. It is "
               "not held against " +
               n.pronoun() + ".";
    if (id == QLatin1String("meta-ok"))
        return n.subject() + " carry the minimum an export needs.";
    if (id == QLatin1String("meta-missing")) {
        // The list can come out empty, for instance when no reading was chosen; the colon is then
        // left off with it, and the sentence still closes properly.
        const QString list = missingList(chosen);
        return n.subject() + " " + n.be() + " missing fields an export needs" +
               (list.isEmpty() ? QString() : ": " + list) +
               ". Without them an image cannot be identified or reused properly. Fill them in Record — a "
               "template fills many at once.";
    }
    // Seven is the length of "format-", so "format-JPG" hands on "JPG". The images themselves play
    // no part in this text.
    if (id.startsWith(QLatin1String("format-")))
        return formatText(id.mid(7), standards);
    // Last resort for ids that matched nothing above: either a standard's prefix fits, or the
    // result is empty.
    return standardText(id, chosen, n);
}

} // namespace tessarin::ExportReading
