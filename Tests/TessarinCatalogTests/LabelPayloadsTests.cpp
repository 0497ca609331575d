// The texts a label's QR code carries, written from the catalogue and read back.
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Places/LabelPayloads.h"
#include "TessarinCatalog/Places/PlaceEdits.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/StorePlaces/Places.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

using namespace tessarin;

// The place is never added to the catalogue: only its uid is filled in, and the payload is put
// together from that and the library's own uid. The last check asks for the library's uid again,
// since labels already printed would stop matching if it changed between calls.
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

TEST(LabelPayloads, UidsAreTwelveCharactersThatCannotBeMistaken) {
    // The letters i, l and o and the digits 0 and 1 are left out, which leaves 23 letters and 8
    // digits. The pattern is anchored, so a uid of 13 characters fails instead of matching on its
    // first 12.
    const QRegularExpression alphabet(
        QRegularExpression::anchoredPattern("[abcdefghjkmnpqrstuvwxyz2-9]{12}"));
    // A set drops repeats, so 200 entries at the end mean that no two of the 200 uids were equal.
    std::set<QString> made;
    for (int i = 0; i < 200; ++i) {
        const QString uid = randomUID();
        EXPECT_TRUE(alphabet.match(uid).hasMatch()) << uid.toStdString();
        made.insert(uid);
    }
    EXPECT_EQ(made.size(), 200u);
    // A place made here and the library itself are named the same way, so a label's payload splits
    // back at its colons.
    const auto catalog = Catalog::inMemory();
    const qint64 box = addPlace(*catalog, "Box 4", std::nullopt);
    // The catalogue was empty before, so the first place is the box just added.
    const QString uid = places(*catalog).front().uid;
    EXPECT_TRUE(alphabet.match(uid).hasMatch()) << uid.toStdString();
    EXPECT_TRUE(alphabet.match(libraryUID(*catalog)).hasMatch());
    Place place;
    place.id = box;
    place.uid = uid;
    EXPECT_EQ(parsePlaceLabel(labelPayload(*catalog, place)), (PlaceLabelText{libraryUID(*catalog), uid}));
}

TEST(LabelPayloads, ReadingFollowsTheFormatsRules) {
    struct Case {
        const char* text;
        std::optional<PlaceLabelText> place;
        std::optional<ObjectLabelText> object;
    };
    // The two kinds split differently. A place label drops empty parts wherever they stand and
    // must then have exactly three, so a trailing colon is harmless but a fourth part "X" voids
    // it. An object label splits only until it has its library, and the rest is the uid as it
    // stands: "LIB:O1:X" gives "O1:X" and "LIB::O1" gives ":O1". For both, the prefix is matched
    // by case and a missing uid gives nothing.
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
    // Each text goes through both parsers, so a label of one kind is also shown not to read as the
    // other.
    for (const Case& c : cases) {
        EXPECT_EQ(parsePlaceLabel(QString::fromUtf8(c.text)), c.place) << c.text;
        EXPECT_EQ(parseObjectLabel(QString::fromUtf8(c.text)), c.object) << c.text;
    }
}
