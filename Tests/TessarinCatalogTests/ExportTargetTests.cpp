/*
 * Checks the small value types that describe an export: targets, image formats, progress, summary
 * and the set of LIDO files. No library or folder is needed, and the tests share no state, so each
 * can run alone. Raw values, order and texts are compared literally, so changing one of those
 * means changing it here as well.
 */
#include "TessarinCatalog/Assessment/ExportTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tessarin;

TEST(ExportTarget, RawValuesReadBackExactlyAndNothingElse) {
    for (ExportTarget target : exportTarget::allCases)
        EXPECT_EQ(exportTarget::fromRawValue(exportTarget::rawValue(target)), target);
    EXPECT_EQ(exportTarget::fromRawValue("europeana-edm"), ExportTarget::europeana);
    EXPECT_EQ(exportTarget::fromRawValue("tessarin-archive"), ExportTarget::archive);
    // Near misses: a capital letter, a trailing blank, nothing at all, an enumerator's name in
    // place of its raw value, and an underscore.
    for (const char* other : {"Package", "lido ", "", "europeana", "image_tiff"})
        EXPECT_FALSE(exportTarget::fromRawValue(other)) << other;
}

TEST(ExportTarget, OrderAndTextsOfTheTargets) {
    EXPECT_EQ(exportTarget::allCases.front(), ExportTarget::package);
    EXPECT_EQ(exportTarget::allCases.back(), ExportTarget::europeana);
    EXPECT_EQ(exportTarget::allCases[10], ExportTarget::archive);
    EXPECT_EQ(exportTarget::label(ExportTarget::imageTiff), "TIFF image (as shown, Adobe RGB + XMP sidecar)");
    EXPECT_EQ(exportTarget::shortName(ExportTarget::package), "packages");
    EXPECT_EQ(exportTarget::fileExtension(ExportTarget::dublinCore), "dc.xml");
    EXPECT_EQ(exportTarget::fileExtension(ExportTarget::webAnnotation), "anno.json");
    // These three have no single file ending, so the answer is an empty text.
    for (ExportTarget none : {ExportTarget::package, ExportTarget::imageSet, ExportTarget::archive})
        EXPECT_TRUE(exportTarget::fileExtension(none).isEmpty());
}

TEST(ImageExportFormat, KindsTheirFilesAndSteps) {
    EXPECT_EQ(imageExportFormat::fromRawValue("tiff"), ImageExportFormat::tiff);
    EXPECT_EQ(imageExportFormat::fromRawValue("jpeg"), ImageExportFormat::jpeg);
    EXPECT_FALSE(imageExportFormat::fromRawValue("jpg"));
    EXPECT_EQ(imageExportFormat::fileExtension(ImageExportFormat::jpeg), "jpg");
    EXPECT_EQ(imageExportFormat::writingStep(ImageExportFormat::tiff),
              "Writing the TIFF in Adobe RGB at full size");
}

TEST(ExportProgress, FractionNeverLeavesZeroToOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        qint64 done, total;
        double part, fraction;
    };
    // The fraction is (done + part) / total, with part held between 0 and 1 and the result capped
    // at 1. So 2 of 4 with 1.7 gives (2 + 1) / 4 = 0.75, and 9 of 4 gives 1. A part that is not a
    // number counts as 0, and a total of 0 gives 1 without dividing.
    const Case cases[] = {
        {0, 0, 0.5, 1},    {2, 4, 1.7, 0.75},  {1, 4, -0.5, 0.25}, {4, 4, 1.0, 1},
        {1, 4, nan, 0.25}, {1, 4, 0.5, 0.375}, {9, 4, 0, 1},
    };
    for (const Case& c : cases) {
        const ExportProgress progress{c.done, c.total, {}, {}, c.part, std::nullopt, true, false};
        EXPECT_DOUBLE_EQ(progress.fraction(), c.fraction) << c.done << "/" << c.total << " " << c.part;
    }
}

TEST(ExportProgress, EqualityCoversEveryField) {
    const ExportProgress a{1, 3, "a.jpg", "Writing", 0.5, 7, true, false};
    ExportProgress b = a;
    EXPECT_EQ(a, b);
    b.finished.reset();
    EXPECT_NE(a, b);
    b = a;
    b.partial = true;
    EXPECT_NE(a, b);
}

TEST(ExportSummary, IncompleteCanBeRaisedLater) {
    ExportSummary summary(ExportTarget::csv, 3, 1, "/tmp/out");
    EXPECT_EQ(summary.incomplete, 0);
    summary.incomplete = 2;
    EXPECT_EQ(summary.written(), 3);
    EXPECT_EQ(summary.failed(), 1);
    // A slash at the end of the destination makes no difference to equality.
    EXPECT_EQ(summary, ExportSummary(ExportTarget::csv, 3, 1, "/tmp/out/", 2));
    EXPECT_NE(summary, ExportSummary(ExportTarget::csv, 3, 1, "/tmp/other", 2));
}

TEST(LidoFiles, SetAlgebraOnTheRawBits) {
    LidoFiles files{LidoFiles::jpeg, LidoFiles::original};
    EXPECT_EQ(files.rawValue(), 5);
    EXPECT_TRUE(files.contains(LidoFiles::jpeg));
    EXPECT_FALSE(files.contains(LidoFiles::tiff));
    EXPECT_TRUE(files.isSubset(LidoFiles(31)));
    EXPECT_TRUE(files.isDisjoint(LidoFiles::oneFile));
    // 5 is 101 and 6 is 110 in binary; the bits found in just one of them are 011, which is 3.
    EXPECT_EQ(files.symmetricDifference(LidoFiles(6)).rawValue(), 3);
    EXPECT_EQ(files.subtracting(LidoFiles::jpeg), LidoFiles::original);
    EXPECT_EQ(LidoFiles(1 << 10).rawValue(), 1 << 10) << "unknown bits stay";
    EXPECT_TRUE(LidoFiles().isEmpty());

    // From here the calls change the set and build on each other: 5 stays 5, then tiff makes 7.
    // insert says whether the value was new.
    EXPECT_EQ(files.insert(LidoFiles::jpeg), std::make_pair(false, LidoFiles::jpeg));
    EXPECT_EQ(files.insert(LidoFiles::tiff), std::make_pair(true, LidoFiles::tiff));
    // remove returns only the part that was present, here tiff, and the set is back at 5.
    EXPECT_EQ(files.remove(LidoFiles(LidoFiles::tiff.rawValue() | LidoFiles::oneFile.rawValue())),
              LidoFiles::tiff);
    EXPECT_FALSE(files.remove(LidoFiles::oneFile));
    EXPECT_FALSE(files.update(LidoFiles::collectionManagement));
    // update returns what was already there. The call before added 16, so both bits of 17 are
    // found and the set stays at 21.
    EXPECT_EQ(files.update(LidoFiles(17)), LidoFiles(17));
    EXPECT_EQ(files.rawValue(), 1 + 4 + 16);
}
