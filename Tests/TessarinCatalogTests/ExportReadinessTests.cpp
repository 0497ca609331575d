/*
 * Checks how an export is judged before it runs. exportFitness reads objects from the catalogue
 * and gives each its file checks and missing fields; ExportReadiness::judge then weighs those
 * results against the target, the licences, the embargoes and whether the run publishes, and sorts
 * the ids into blocked, reserved and ready. The judging tests build their fitness values by hand
 * and need no catalogue, while the fixture tests at the end import real pictures.
 */
#include "PhotoLibraryFixture.h"
#include "TessarinCatalog/Export/ExportFitness.h"
#include "TessarinCatalog/Export/ExportReadiness.h"
#include "TessarinCore/Metadata/Metadata.h"

using namespace tessarin;

namespace {

// Sets only what the judging tests vary; the other members keep their defaults.
ExportFitness entry(qint64 id, LightOrPending overall, std::vector<QString> missing = {}) {
    ExportFitness fitness;
    fitness.id = id;
    fitness.overall = overall;
    fitness.missing = std::move(missing);
    return fitness;
}

// Keeps the order of the reasons, so comparing the result also checks which reason is listed
// first.
std::vector<QString> reasonIds(const ExportReadiness& readiness) {
    std::vector<QString> ids;
    for (const ExportReadiness::Reason& reason : readiness.reasons)
        ids.push_back(reason.id);
    return ids;
}

using IdSet = std::set<qint64>;
using L = LightOrPending;

} // namespace

TEST(ExportReadiness, NothingChosenIsNothingToSay) {
    for (ExportTarget target : exportTarget::allCases)
        EXPECT_EQ(ExportReadiness::judge({}, target, {}, {}, true), ExportReadiness{});
}

TEST(ExportReadiness, PicturesAndPackagesAreJudgedByTheirFileChecks) {
    // Covers the outcomes in one list: red is unfit and blocks, amber has limits, pending has no
    // scale yet, and green passes even with a field missing.
    const std::vector<ExportFitness> fitness = {entry(1, L::red), entry(2, L::amber), entry(3, L::amber),
                                                entry(4, L::pending), entry(5, L::green, {"Licence"})};
    for (ExportTarget target : {ExportTarget::imageTiff, ExportTarget::package}) {
        // Objects 1 and 2 are passed as embargoed, yet no embargo reason appears for these
        // targets.
        const ExportReadiness readiness = ExportReadiness::judge(fitness, target, {}, {1, 2}, false);
        EXPECT_EQ(reasonIds(readiness), (std::vector<QString>{"unfit", "limits", "noscale"}));
        EXPECT_EQ(readiness.reasons[0].words, "not fit as it stands");
        EXPECT_EQ(readiness.blocked, IdSet{1});
        EXPECT_EQ(readiness.reservations, (IdSet{2, 3, 4}));
        EXPECT_EQ(readiness.ready, IdSet{5}) << "missing fields do not hold a picture back";
        EXPECT_EQ(readiness.overridable(), IdSet{1});
        // The argument says whether the user overrides: with true the red picture goes along, with
        // false it stays behind.
        EXPECT_EQ(readiness.leftOut(true), IdSet{});
        EXPECT_EQ(readiness.leftOut(false), IdSet{1});
    }
    const ExportReadiness twoRed =
        ExportReadiness::judge({entry(1, L::red), entry(2, L::red)}, ExportTarget::imageSet, {}, {}, false);
    EXPECT_EQ(twoRed.reasons[0].words, "not fit as they stand");
}

TEST(ExportReadiness, EmbargoHoldsBackOnlyEuropeanaAndCannotBeOverridden) {
    const std::vector<ExportFitness> fitness = {entry(1, L::red, {"Site"}), entry(2, L::green)};
    // For CSV neither the red file check nor the embargo counts, so object 1 is held with a
    // reservation for its missing Site alone.
    const ExportReadiness csv = ExportReadiness::judge(fitness, ExportTarget::csv, {}, {1}, false);
    EXPECT_EQ(reasonIds(csv), std::vector<QString>{"fields"});
    EXPECT_EQ(csv.reservations, IdSet{1});

    const ExportReadiness europeana =
        ExportReadiness::judge(fitness, ExportTarget::europeana, {}, {1}, false);
    EXPECT_EQ(reasonIds(europeana), (std::vector<QString>{"embargo", "fields"}));
    EXPECT_EQ(europeana.blocked, IdSet{1});
    EXPECT_TRUE(europeana.reservations.empty()) << "blocked objects are in no other group";
    EXPECT_EQ(europeana.reasons[1].ids, IdSet{1}) << "a weaker reason still names the object";
    // An embargo is no matter for the user to override, so leftOut(true) still names object 1.
    EXPECT_TRUE(europeana.overridable().empty());
    EXPECT_EQ(europeana.leftOut(true), IdSet{1});
}

TEST(ExportReadiness, ArchiveLicenceBlocksOnlyWhenPublishing) {
    const std::vector<ExportFitness> fitness = {entry(1, L::red, {"Licence", "Site"}), entry(2, L::pending)};
    // The third argument holds the ids that have an archive licence: object 2 is in it, object 1
    // is not. Publishing makes the lack of a licence block, and the missing Site then gets no
    // reason of its own.
    const ExportReadiness publishing = ExportReadiness::judge(fitness, ExportTarget::archive, {2}, {}, true);
    EXPECT_EQ(reasonIds(publishing), (std::vector<QString>{"licence", "noscale"}));
    EXPECT_EQ(publishing.blocked, IdSet{1});
    EXPECT_EQ(publishing.leftOut(true), IdSet{1});
    EXPECT_EQ(publishing.reasons[1].detail, "The archive shows them without measurements or true size.");

    // As drafts, the same lack is only a reservation, and the missing fields are listed beside it.
    const ExportReadiness drafts = ExportReadiness::judge(fitness, ExportTarget::archive, {2}, {}, false);
    EXPECT_EQ(reasonIds(drafts), (std::vector<QString>{"licence", "fields", "noscale"}));
    EXPECT_TRUE(drafts.blocked.empty()) << "a red file check does not hold an archive push back";
    EXPECT_EQ(drafts.reservations, (IdSet{1, 2}));
}

TEST(ExportPurpose, EveryTargetHasOnePurpose) {
    int listed = 0;
    for (ExportPurpose purpose : exportPurpose::allCases) {
        listed += int(exportPurpose::targets(purpose).size());
        EXPECT_EQ(exportPurpose::fromId(exportPurpose::id(purpose)), purpose);
        // A target listed under two purposes would fail here, because of() can return only one of
        // them.
        for (ExportTarget target : exportPurpose::targets(purpose))
            EXPECT_EQ(exportPurpose::of(target), purpose);
    }
    // The total catches a target that is added or dropped without this list being updated.
    EXPECT_EQ(listed, 12);
    EXPECT_EQ(exportPurpose::of(ExportTarget::europeana), ExportPurpose::records);
    EXPECT_FALSE(exportPurpose::fromId("Pictures"));
    // 2 is the highest number that stands for a state; 3 gives no value rather than a default.
    EXPECT_EQ(exportReadinessState(2), ExportReadiness::State::blocked);
    EXPECT_FALSE(exportReadinessState(3));
}

TEST(ExportFitnessMinimum, AnyKeyOfALabelFillsItUnlessBlank) {
    EXPECT_EQ(ExportFitness::missingIn({}), (std::vector<QString>{"Inventory number", "Object type",
                                                                  "Material", "Site", "Dating", "Licence"}));
    // One filled key is enough for its label: dc:identifier supplies the inventory number although
    // inventory_no holds only white space, and period_to alone supplies the dating. Licence has no
    // key here and remains.
    EXPECT_EQ(ExportFitness::missingIn({{"dc:identifier", "A1"},
                                        {"inventory_no", " \n"},
                                        {"dc:type", "pot"},
                                        {"material", "clay"},
                                        {"site", "Lund"},
                                        {"period_to", "1200"}}),
              std::vector<QString>{"Licence"});
    // The total counts the six labels of the minimum even when they are empty.
    const auto [total, filled] = ExportFitness::metadataCount({}, {{"material", "clay"}});
    EXPECT_EQ(total, 6);
    EXPECT_EQ(filled, 1);
}

class ExportFitnessTest : public test::PhotoLibrary {};

TEST_F(ExportFitnessTest, EachReadableObjectGetsItsChecksInOrder) {
    const qint64 a = importOne(photo("a.tif", test::drawScene(1, 40, 30)));
    const qint64 b = importOne(photo("b.jpg", test::drawScene(2, 40, 30)));
    execute("INSERT INTO metadata (object_id, field, value) VALUES (?, 'site', 'Lund')", {b});
    // Results follow the order of the ids asked for, not the order of import, and the id without a
    // row is skipped without leaving a gap.
    const std::vector<ExportFitness> fitness = exportFitness(catalog, {b, 9999, a});
    ASSERT_EQ(fitness.size(), 2u);
    EXPECT_EQ(fitness[0].id, b);
    EXPECT_EQ(fitness[0].format, "JPEG");
    EXPECT_EQ(fitness[1].format, "TIFF");
    EXPECT_EQ(fitness[0].bitDepth, 8);
    EXPECT_EQ(fitness[0].light.size(), 6u);
    EXPECT_EQ(fitness[0].light.at(CheckResult::Key::resolution), L::pending) << "no scale yet";
    // The site inserted for b fills one of the six labels; a has none of them.
    EXPECT_EQ(fitness[0].missing.size(), 5u);
    EXPECT_EQ(fitness[1].missing.size(), 6u);
    EXPECT_TRUE(fitness[0].grades.empty()) << "flat originals off";
    // Grades need both the option and a library, so each is switched on in turn.
    ExportFitnessOptions graded;
    graded.flatOriginals = true;
    EXPECT_TRUE(exportFitness(catalog, {a}, graded)[0].grades.empty()) << "no library given";
    graded.library = library;
    EXPECT_FALSE(exportFitness(catalog, {a}, graded)[0].grades.empty());
    EXPECT_FALSE(fitness[0].assessment) << "no library given";
}

TEST_F(ExportFitnessTest, WithALibraryEachPictureIsAssessedForTheTarget) {
    const qint64 a = importOne(photo("a.jpg", test::drawScene(1, 40, 30)));
    ExportFitnessOptions options;
    options.library = library;
    options.target = ExportTarget::imageTiff;
    const std::vector<ExportFitness> fitness = exportFitness(catalog, {a}, options);
    ASSERT_EQ(fitness.size(), 1u);
    ASSERT_TRUE(fitness[0].assessment);
    EXPECT_EQ(fitness[0].assessment->rows.size(), 6u);
    EXPECT_TRUE(fitness[0].assessment->provisional()) << "exposure and sharpness are not measured yet";
}
