/*
 * Checks the exact wording ExportReading produces from hand-built fitness readings, so a changed
 * sentence in that class must be changed here too. The two helpers build readings and grades in
 * memory; the tests pass them to part() with a part id and a set of image ids, and compare the
 * returned text in full or by its start or end. Tallies of reasons and the fixed row texts are
 * tested apart from part(), through mostCommon() and row(). The closing bool switches on the
 * sentences about the standards.
 */
#include "TessarinCatalog/Export/ExportFitness.h"
#include "TessarinUI/Export/ExportReading.h"

#include <gtest/gtest.h>

namespace tessarin {
namespace {

using Assessment::Criterion;
using Assessment::Level;

// A reading held back from the next level by the given reasons.
ExportFitness readingHeldBy(qint64 id, std::optional<Level> level, const QStringList& reasons) {
    ExportFitness fitness;
    fitness.id = id;
    Assessment::Result result;
    result.level = level;
    for (const QString& reason : reasons) {
        // One row per reason, all under the same criterion, so the expected texts can differ only
        // through limitedBy.
        Assessment::Row row;
        row.criterion = Criterion::color;
        // Allowing exactly the overall level makes this a row that sets the level, not one with
        // room above it.
        row.allows = level;
        row.limitedBy = reason;
        result.rows.push_back(row);
    }
    fitness.assessment = result;
    return fitness;
}

Standards::Grade grade(Standards::Standard standard, const QStringList& limitedBy,
                       const QStringList& notMeasured) {
    // The level reached is not set here: names such as "Level B" in the expected texts come from
    // the part id.
    Standards::Grade g;
    g.standard = standard;
    g.limitedBy = limitedBy;
    g.notMeasured = notMeasured;
    return g;
}

TEST(ExportReadingMostCommon, KeepsTheTwoCommonestWithTheirCounts) {
    EXPECT_EQ(ExportReading::mostCommon({"a", "b", "b", "c", "c", "c"}), "c (3); b (2)");
    EXPECT_EQ(ExportReading::mostCommon({}), "");
    // w leads with 3; x and y tie at 2, and x takes the second place because it sorts before y.
    // The single z drops out.
    EXPECT_EQ(ExportReading::mostCommon({"z", "y", "y", "x", "x", "w", "w", "w"}), "w (3); x (2)")
        << "ties go in ordinal order";
    // Ordinal order puts "A" (65) before "a" (97). Both occur once, and a count of one is not
    // printed.
    EXPECT_EQ(ExportReading::mostCommon({"a", "A"}), "A; a") << "capitals sort first";
    EXPECT_EQ(ExportReading::mostCommon({"only"}), "only");
}

TEST(ExportReadingRow, NineTitlesAndTheStandardsSentence) {
    EXPECT_TRUE(ExportReading::row("Fit for", false).startsWith("TESSARIN's own assessment."));
    // The leading space in the expected ending shows that the standards sentence is appended to
    // the row's own text.
    EXPECT_TRUE(
        ExportReading::row("Bit depth", true).endsWith(" FADGI's upper levels ask for a 16-bit file."));
    EXPECT_TRUE(ExportReading::row("Bit depth", false).endsWith("kept in a 16-bit TIFF."));
    for (const char* title : {"Fit for", "Sharpness", "Formats", "Resolution", "Bit depth", "Metadata",
                              "FADGI", "ISO 19264", "Metamorfoze"})
        EXPECT_FALSE(ExportReading::row(title, false).isEmpty()) << title;
    // Titles are matched with their case, and an unknown title gives an empty string even with the
    // standards switched on.
    EXPECT_EQ(ExportReading::row("fit for", false), "");
    EXPECT_EQ(ExportReading::row("Colour", true), "");
}

TEST(ExportReadingPart, NumberWordsFollowTheReadingsNotTheIds) {
    const std::vector<ExportFitness> fitness = {
        readingHeldBy(1, Level::recordShot, {"Resolution at the object"}),
        readingHeldBy(2, Level::study, {"Colour", "Scale"}), readingHeldBy(3, Level::study, {"Colour"})};
    struct Case {
        QString id;
        std::set<qint64> ids;
        QString text;
    };
    // Ids without a reading are not counted: {42, 43} gives "0 images" and no reasons, and {2, 3,
    // 99} gives 2. There Colour is held by readings 2 and 3, hence "Colour (2)", while Scale
    // occurs once and stands without a number.
    const std::vector<Case> cases = {
        {"level-2", {42, 43}, "These 0 images are fit for study."},
        {"level-1", {1}, "This image is a record shot. What keeps it from study: Resolution at the object."},
        {"level-2",
         {2, 3, 99},
         "These 2 images are fit for study. What keeps them from reproduction most often: Colour (2); "
         "Scale."},
        {"meta-ok", {1}, "This image carry the minimum an export needs."},
        {"sharp-pending", {1, 2}, "Not measured yet. Measure them below, or open one in Edit › Info."},
        {"level-provisional",
         {1},
         "Exposure or sharpness has not been measured on this picture yet; the level stands until it is, and "
         "may fall. Measure them below, or open one in Edit › Info."},
        {"bits-16", {1}, "This image has 16 bits per channel."},
        {"bits-other",
         {1, 2},
         "The bit depth cannot be read from these files — a raw whose format does not say. It is not held "
         "against them."},
        {"nothing-like-it", {1}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportReading::part(c.id, c.ids, fitness, false), c.text) << c.id.toStdString();
    EXPECT_EQ(
        ExportReading::part("bits-16", {1}, fitness, true),
        "This image has 16 bits per channel. FADGI's upper levels and Metamorfoze ask for a 16-bit file.");
    EXPECT_TRUE(ExportReading::part("bits-8", {1, 2}, fitness, true)
                    .startsWith("According to FADGI, these images could have more bit depth"));
}

TEST(ExportReadingPart, MissingFieldsAreCountedInLowerCase) {
    ExportFitness a, b;
    a.id = 1;
    a.missing = {"Inventory number", "Material"};
    b.id = 2;
    b.missing = {"Inventory number"};
    // Unlike the mostCommon() lists, a count of one is printed here: both readings lack the
    // inventory number (2), only the first lacks the material (1).
    EXPECT_EQ(
        ExportReading::part("meta-missing", {1, 2}, {a, b}, false),
        "These 2 images are missing fields an export needs: inventory number (2), material (1). Without "
        "them an image cannot be identified or reused properly. Fill them in Record — a template fills "
        "many at once.");
    // With no missing fields recorded, the colon and the list drop out and the sentence closes
    // with a full stop.
    ExportFitness none;
    none.id = 3;
    EXPECT_TRUE(ExportReading::part("meta-missing", {3}, {none}, false)
                    .startsWith("This image is missing fields an export needs. Without"));
}

TEST(ExportReadingPart, FormatsEchoTheirNameAndReadAnyCase) {
    // No ids or readings are passed, since these texts depend on the suffix after "format-". Both
    // tif and TIFF read as "TIFF", whereas Cr3 keeps its spelling; an empty suffix lands in the
    // raw sentence, which then starts with a space.
    EXPECT_EQ(ExportReading::part("format-tif", {}, {}, false), "TIFF is lossless: right for a master.");
    EXPECT_EQ(ExportReading::part("format-TIFF", {}, {}, false), "TIFF is lossless: right for a master.");
    EXPECT_TRUE(ExportReading::part("format-Cr3", {}, {}, false).startsWith("Cr3 is the camera's raw file:"));
    EXPECT_TRUE(ExportReading::part("format-", {}, {}, false).startsWith(" is the camera's raw file"));
    EXPECT_TRUE(ExportReading::part("format-jpg", {}, {}, true).contains("FADGI and ISO 19264 expect"));
}

TEST(ExportReadingPart, StandardsNameTheirLevelAndWhatHoldsThemBack) {
    using S = Standards::Standard;
    std::vector<ExportFitness> fitness(3);
    // Ids run from 1, so the reading at index 0 answers to id 1 in the sets below.
    for (int i = 0; i < 3; ++i)
        fitness[std::size_t(i)].id = i + 1;
    // Only this reading has an ISO 19264 grade. Its FADGI grade lists five unmeasured items, of
    // which the text for "fadgi-below" names the first four, leaving out geometry.
    fitness[0].grades = {grade(S::fadgi, {"ppi"}, {"SFR", "noise", "evenness", "flare", "geometry"}),
                         grade(S::iso19264, {"bits"}, {"SFR"})};
    fitness[1].grades = {grade(S::fadgi, {"ppi", "bits"}, {})};
    fitness[2].grades = {grade(S::fadgi, {"colour"}, {})};

    EXPECT_TRUE(
        ExportReading::part("fadgi-pending", {1}, fitness, true).startsWith("Without a scale FADGI cannot "));
    // The count covers all three readings, but the reasons come from the ISO 19264 grade alone:
    // the FADGI limits ppi and colour must not appear.
    EXPECT_EQ(
        ExportReading::part("iso19264-Level B", {1, 2, 3}, fitness, true),
        "These 3 images reach ISO 19264 Level B on everything measured here — a green light means nothing "
        "measured stands in the way, not certified conformance. The next level up asks for more: bits. "
        "Not measured here: SFR.");
    EXPECT_EQ(ExportReading::part("fadgi-below", {1, 2, 3}, fitness, true),
              "According to FADGI, these images do not reach its lowest level. What holds them back most "
              "often: ppi (2); colour. Not measured here: SFR, noise, evenness, flare.");
    // Narrowing the ids to 3 keeps the other readings' ppi out, and an empty notMeasured drops the
    // closing sentence.
    EXPECT_EQ(ExportReading::part("fadgi-below", {3}, fitness, true),
              "According to FADGI, this image does not reach its lowest level. What holds them back most "
              "often: colour.");
    // A matching reading and the standards flag are not enough: an id that part() does not know
    // gives an empty string.
    EXPECT_EQ(ExportReading::part("dpi-3★", {1}, fitness, true), "");
}

} // namespace
} // namespace tessarin
