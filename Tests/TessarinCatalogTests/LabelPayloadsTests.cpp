// The texts a label's QR code carries, written from the catalogue and read back.
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Places/LabelPayloads.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/StorePlaces/Places.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(LabelPayloads, WrittenPayloadsReadBackToThisLibraryAndTheUid) {
    const auto catalog = Catalog::inMemory();
    const QString library = libraryUID(*catalog);
    Place place;
    place.uid = QStringLiteral("PLACEUID0001");
    const QString text = labelPayload(*catalog, place);
    EXPECT_EQ(text, "TESSARIN-PLACE:" + library + ":PLACEUID0001");
    EXPECT_EQ(parsePlaceLabel(text), (PlaceLabelText{library, "PLACEUID0001"}));
    const QString object = objectLabelPayload(*catalog, QStringLiteral("obj-7"));
    EXPECT_EQ(object, "TESSARIN-OBJECT:" + library + ":obj-7");
    EXPECT_EQ(parseObjectLabel(object), (ObjectLabelText{library, "obj-7"}));
    EXPECT_EQ(libraryUID(*catalog), library);
}

TEST(LabelPayloads, ReadingFollowsTheFormatsRules) {
    struct Case {
        const char* text;
        std::optional<PlaceLabelText> place;
        std::optional<ObjectLabelText> object;
    };
    const Case cases[] = {
        {" \tTESSARIN-PLACE:LIB:P1\n", PlaceLabelText{"LIB", "P1"}, std::nullopt},
        {"TESSARIN-PLACE::LIB:P1", PlaceLabelText{"LIB", "P1"}, std::nullopt},
        {"TESSARIN-PLACE:LIB:P1:", PlaceLabelText{"LIB", "P1"}, std::nullopt},
        {"TESSARIN-PLACE:LIB:P1:X", std::nullopt, std::nullopt},
        {"TESSARIN-OBJECT:LIB:O1:X", std::nullopt, ObjectLabelText{"LIB", "O1:X"}},
        {"TESSARIN-OBJECT:LIB::O1", std::nullopt, ObjectLabelText{"LIB", ":O1"}},
        {"TESSARIN-OBJECT::LIB:O1", std::nullopt, ObjectLabelText{"LIB", "O1"}},
        {"tessarin-place:LIB:P1", std::nullopt, std::nullopt},
        {"tessarin-object:LIB:O1", std::nullopt, std::nullopt},
        {"TESSARIN-PLACE:LIB:", std::nullopt, std::nullopt},
        {"TESSARIN-OBJECT:LIB:", std::nullopt, std::nullopt},
        {"TESSARIN-OBJECT::O1", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parsePlaceLabel(QString::fromUtf8(c.text)), c.place) << c.text;
        EXPECT_EQ(parseObjectLabel(QString::fromUtf8(c.text)), c.object) << c.text;
    }
}
