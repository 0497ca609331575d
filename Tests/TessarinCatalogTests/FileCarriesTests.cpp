/*
 * Checks the five rows that tell what a picture file carries, asked either for the original (no
 * target) or for a file about to be written (a target). Each test prepares metadata, the export
 * log or the library's seal notes, then reads the rows by position, so their fixed order matters
 * to the index-based checks.
 */
#include "PhotoLibraryFixture.h"
#include "TessarinCatalog/Export/FileCarries.h"
#include "TessarinCatalog/Library/SealLog.h"

#include <gtest/gtest.h>

namespace tessarin {
namespace {

using L = LightOrPending;

class FileCarriesTest : public test::PhotoLibrary {};

TEST_F(FileCarriesTest, TheOriginalAndTheWrittenFileInTheirFixedOrder) {
    const qint64 id = importOne(photo("bowl.jpg", test::drawScene(1, 40, 30)));
    // A value made of blanks and a line break is present in the table but must read as no licence
    // at all.
    execute("INSERT INTO metadata (object_id, field, value) VALUES (?, 'dc:rights', ' \n ')", {id});

    const std::vector<CarriedRow> original = fileCarries(*library, id, std::nullopt);
    ASSERT_EQ(original.size(), 5u);
    QStringList keys;
    for (const CarriedRow& row : original)
        keys.append(rawValue(row.key));
    // Fixes the positions used from here on: 0 ism, 1 xmp, 2 credentials, 3 checksum, 4 rights.
    EXPECT_EQ(keys, (QStringList{"ism", "xmp", "credentials", "checksum", "rights"}));
    EXPECT_EQ(original[0].detail, "none — written at export");
    EXPECT_EQ(original[0].light, L::pending);
    EXPECT_EQ(original[2].detail, "not signed");
    EXPECT_EQ(original[3].detail, "not taken — never pushed");
    EXPECT_EQ(original[4].detail, "not set") << "a licence of blanks is none";
    EXPECT_EQ(original[4].light, L::amber);
    EXPECT_TRUE(original[1].detail.endsWith(" required filled"));
    EXPECT_NE(original[1].light, L::green) << "the minimum fields are empty";

    const std::vector<CarriedRow> written = fileCarries(*library, id, ExportTarget::imageTiff);
    EXPECT_EQ(written[0].detail, "nothing to write — no measured scale");
    EXPECT_EQ(written[0].light, L::red);
    EXPECT_EQ(written[2].detail, "sealed at export, when the archive can be reached");
    EXPECT_EQ(written[3].detail, "taken when the file is written");
    EXPECT_EQ(written[1], original[1]) << "the record reads the same either way";

    // Both notes share the stem "bowl". The TIFF itself was sealed, yet the unsealed JPEG decides
    // the row for the TIFF export.
    library->seals().note("bowl.tif", SealOutcome::sealedWith(true));
    library->seals().note("bowl.jpg", SealOutcome::unsealed("The archive could not be reached to sign."));
    const CarriedRow sealed = fileCarries(*library, id, ExportTarget::imageTiff)[2];
    EXPECT_EQ(sealed.detail, "unsigned") << "one unsealed file of the same stem wins";
    // The noted reason comes first, followed by a sentence that says what it means for the file.
    EXPECT_EQ(sealed.means,
              "The archive could not be reached to sign. The file is sound; it simply carries no seal.");
}

// The checksum row is filled from the export log entry of the archive target; of the 64 characters
// stored there, twelve are shown and an ellipsis stands for the rest.
TEST_F(FileCarriesTest, APushedFingerprintShowsItsFirstTwelveCharacters) {
    const qint64 id = importOne(photo("jar.jpg", test::drawScene(2, 40, 30)));
    execute("INSERT INTO metadata (object_id, field, value) VALUES (?, 'dc:rights', 'CC BY 4.0')", {id});
    execute("INSERT INTO export_log (object_id, target_id, external_key, checksum) VALUES (?, "
            "'tessarin-archive', "
            "'obj-1', ?)",
            {id, QString(64, QChar('a'))});
    const std::vector<CarriedRow> rows = fileCarries(*library, id, std::nullopt);
    EXPECT_EQ(rows[3].detail, "aaaaaaaaaaaa…");
    EXPECT_EQ(rows[3].light, L::green);
    EXPECT_EQ(rows[4].detail, "CC BY 4.0");
    EXPECT_EQ(rows[4].light, L::green);
}

} // namespace
} // namespace tessarin
