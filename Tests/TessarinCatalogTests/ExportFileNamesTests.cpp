/*
 * Pins how an object's name becomes an export file name: safeBase makes a harmless stem, then
 * unique numbers it when the run has already used that name. unique adds the name it returns to
 * the caller's set, so the order of calls matters.
 */
#include "TessarinCatalog/Export/ExportFileNames.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(ExportFileNames, SafeBaseNames) {
    const QString longName(200, QLatin1Char('a'));
    // Worked case: "../../etc/passwd" is cut at its last dot to "../.", the slash becomes "_", and
    // the leading dot earns the prefix "object", giving "object.._.". A trailing dot has no
    // extension after it and stays.
    const std::pair<QString, QString> cases[] = {
        {"IMG 0001.JPG", "IMG_0001"},
        {".hidden", "object"},
        {"..a.b", "object..a"},
        {"photo.", "photo."},
        {"archive.tar.gz", "archive.tar"},
        {QString::fromUtf8("Fund: Ø 3/4.tif"), "Fund_3_4"},
        {longName, longName.left(120)},
        {"", "object"},
        {"../../etc/passwd", "object.._."},
        {"..", "object.."},
        {"a/b.jpg", "a_b"},
    };
    for (const auto& [name, base] : cases)
        EXPECT_EQ(safeBase(name), base) << name.toStdString();
}

TEST(ExportFileNames, SafeBaseIsNeverAPathOrADotName) {
    for (const char* name : {"..", "...", "/", "./x", "a/../b", "\\..\\x", ".", "..."}) {
        const QString base = safeBase(QString::fromUtf8(name));
        EXPECT_FALSE(base.contains('/')) << name;
        EXPECT_FALSE(base.contains('\\')) << name;
        EXPECT_FALSE(base.startsWith('.')) << name;
        EXPECT_FALSE(base.isEmpty()) << name;
    }
}

TEST(ExportFileNames, UniqueNamesWithinOneRun) {
    QSet<QString> used{"a.b.jpg"};
    EXPECT_EQ(unique("a.b.jpg", used), "a.b_1.jpg");
    EXPECT_EQ(unique("a.b.jpg", used), "a.b_2.jpg");
    EXPECT_TRUE(used.contains("a.b_2.jpg"));

    // Both "notes" and "notes_1" are taken, so counting goes on to 2.
    QSet<QString> notes{"notes", "notes_1"};
    EXPECT_EQ(unique("notes", notes), "notes_2");

    // Names that differ in case count as different.
    QSet<QString> pots{"pot"};
    EXPECT_EQ(unique("Pot", pots), "Pot");
    EXPECT_EQ(pots.size(), 2);

    QSet<QString> dotted{".xmp"};
    EXPECT_EQ(unique(".xmp", dotted), ".xmp_1") << "no stem: the number goes at the end";

    // A name's own "%2" stays as it is.
    QSet<QString> marked{"pot%2.jpg", "n%1%2"};
    EXPECT_EQ(unique("pot%2.jpg", marked), "pot%2_1.jpg");
    EXPECT_EQ(unique("n%1%2", marked), "n%1%2_1");
}
