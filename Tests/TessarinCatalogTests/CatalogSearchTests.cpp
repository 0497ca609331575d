/*
 * Checks how typed text becomes a match query, and what a search with it returns. matchQuery
 * reduces the text to lower-case prefix terms, or to nothing when no letter or digit is left. The
 * search tests then cover accent folding, ranking, the trash and the limit.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Objects/CatalogSearch.h"
#include "TessarinCatalog/Objects/RecordValues.h"

using namespace tessarin;

TEST(CatalogSearchMatchQueryTest, KeepsOnlyRunsOfLettersAndDigits) {
    // Operators and column syntax end up as ordinary terms. A combining mark is neither letter nor
    // digit, so the decomposed spelling splits into "ska" and "rva", while a letter outside the
    // basic plane stays whole.
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {"Bronze brooch, 3rd c.", QString("bronze* brooch* 3rd* c*")},
        {"IMG_0042.JPG", QString("img* 0042* jpg*")},
        {"  \n  ", std::nullopt},
        {"-- ?! ()", std::nullopt},
        {"fibula AND NOT pin OR NEAR", QString("fibula* and* not* pin* or* near*")},
        {"\nleading\nand trailing\n", QString("leading* and* trailing*")},
        {"title:\"x\" OR col:*", QString("title* x* or* col*")},
        {QString::fromUtf8("Sk\u00e4rva"), QString::fromUtf8("sk\u00e4rva*")},
        {QString::fromUtf8("Ska\u0308rva"), QString::fromUtf8("ska* rva*")},
        {QString::fromUtf8("\U0001D400BC 12"), QString::fromUtf8("\U0001D400bc* 12*")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CatalogSearch::matchQuery(text), expected) << text.toStdString();
}

class CatalogSearchTest : public ObjectCatalogTest {};

TEST_F(CatalogSearchTest, FoldsDiacriticsRanksAndSkipsTheTrash) {
    const qint64 bowl = addObject(QString::fromUtf8("Sk\u00e4rva bowl.jpg"));
    const qint64 many = addObject("IMG_1.jpg");
    const qint64 once = addObject("IMG_2.jpg");
    const qint64 gone = addObject("skarva-trashed.jpg");
    const qint64 view = addObject("IMG_3.jpg");
    setColumn(view, "view_of", bowl);
    setMetadata(*catalog, many, "title", "bronze bronze bronze");
    setMetadata(*catalog, once, "title", "bronze pin with a long description of the find and its context");
    setMetadata(*catalog, view, "material", "Faience");
    trash(gone);

    EXPECT_EQ(search(*catalog, "skarva", 10), std::vector<qint64>({bowl}));
    // The title with three matches in few words ranks before the long one with a single match.
    EXPECT_EQ(search(*catalog, "BRONZE", 10), std::vector<qint64>({many, once}));
    // Every term has to match, each as a prefix, so the title without "pin" drops out.
    EXPECT_EQ(search(*catalog, "bron pin", 10), std::vector<qint64>({once}));
    EXPECT_EQ(search(*catalog, "faience", 10), std::vector<qint64>({view}))
        << "views are found by their values";
    // A limit of 0 returns nothing, whereas a negative one returns all matches.
    EXPECT_TRUE(search(*catalog, "bronze", 0).empty());
    EXPECT_EQ(search(*catalog, "bronze", -1).size(), 2u);
    EXPECT_TRUE(search(*catalog, "...", 10).empty());
}
