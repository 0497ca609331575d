/*
 * Sends move and collection messages to a library through perform and checks the receipt, where
 * the objects then lie and which answers are kept for a repeated id. The fixture fills the
 * catalogue by SQL and reads the library's uid; move puts that uid into each message and answer
 * returns just the receipt. Receipts are tied to message ids, so within one test the order of
 * calls matters: an id used earlier may bring back its old answer. The last test follows the other
 * direction, decoding the snapshot the library offers and comparing its revisions.
 */
#include "../PhotoLibraryFixture.h"
#include "TessarinCatalog/Capture/LibraryMirror.h"
#include "TessarinCatalog/Capture/PhonePlaceActions.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCore/Capture/CaptureMirror/LibrarySnapshot.h"
#include "TessarinCore/Capture/CaptureProtocol/PlaceActions.h"
#include "TestClock.h"

namespace tessarin::test {

// A library keeping a physical archive of two shelves, with three objects made by SQL.
class PhonePlaceActionsTests : public PhotoLibrary {
protected:
    // Row ids of a.jpg, b.jpg and c.jpg in that order, so they ascend; the conflict test relies on
    // this.
    std::vector<qint64> objects;
    QString uid;

    // The archive must be switched on first, since perform refuses moves without it. The shelves
    // get fixed ids 1 and 2, which the tests use directly as places; no object starts with a
    // place.
    void SetUp() override {
        library->setKeepsPhysicalArchive(true);
        catalog.writer().write([&](Connection& db) {
            for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
                db.execute(
                    "INSERT INTO objects (uid, sha256, original_path, filename) VALUES (?, '00', ?, ?)",
                    {QString("uid-") + name, QString("/x/") + name, QString(name)});
                // Has to follow its own insert at once, because the next insert on this connection
                // replaces the value.
                objects.push_back(db.lastInsertRowId());
            }
            db.execute("INSERT INTO places (id, uid, number, name) VALUES (1, 'shelfa000001', 1, 'Shelf A')");
            db.execute("INSERT INTO places (id, uid, number, name) VALUES (2, 'shelfb000002', 2, 'Shelf B')");
        });
        // A message carrying any other uid, or none, is refused, so this must be set before move
        // is called.
        uid = libraryUID(catalog);
    }

    PlaceActionReceipt answer(const PlaceActionMessage& message) {
        return perform(*library, message).receipt;
    }

    // Without expecting, the receipt cannot depend on where the objects lay before. The date is
    // passed on as text, unchecked, which lets a test send an impossible one.
    PlaceActionMessage move(const QString& id, std::vector<qint64> what, std::optional<qint64> to,
                            std::optional<std::map<QString, qint64>> expecting = std::nullopt,
                            const QString& date = "2026-12-17") {
        return PlaceActionMessage(id, PlaceActionMessage::Kind::move, std::move(what), to,
                                  std::move(expecting), std::nullopt, QStringLiteral("Ada"), date, uid);
    }
};

// SetUp has already asked for the uid once, so the call here is a later one and must return the
// same twelve characters.
TEST_F(PhonePlaceActionsTests, TheLibraryUidIsMadeOnceAndKept) {
    EXPECT_EQ(uid.size(), 12);
    EXPECT_EQ(libraryUID(catalog), uid);
}

TEST_F(PhonePlaceActionsTests, ARepeatedIdGetsTheFirstAnswerAndMovesNothingAgain) {
    const PlaceActionReceipt first = answer(move("a1", {objects[0], objects[1]}, 1));
    EXPECT_EQ(first, PlaceActionReceipt("a1", true, {objects[0], objects[1]}, {}, std::nullopt));
    // Moves the first object on to shelf 2 without a message, so that a replay of a1 would show by
    // putting it back on shelf 1.
    moveObjects(catalog, {objects[0]}, 2, std::nullopt, std::nullopt, "2026-12-18", std::nullopt);
    // Only the id counts for a repeat: this message names another object and another shelf, yet
    // gets the first receipt, and objects[2] stays without a place.
    EXPECT_EQ(answer(move("a1", {objects[2]}, 2)), first);
    EXPECT_EQ(currentPlaces(catalog).at(objects[0]), 2);
    EXPECT_EQ(currentPlaces(catalog).count(objects[2]), 0u);
}

TEST_F(PhonePlaceActionsTests, ObjectsLyingElsewhereThanExpectedAreConflictsInIdOrder) {
    answer(move("setup", {objects[1], objects[2]}, 2));
    // An expected place of 0 stands for no place. objects[2] is expected nowhere and objects[1] on
    // shelf 1, but both lie on shelf 2, so they conflict; objects[0] has no place, as expected,
    // and moves. The key that is no number is passed over. The objects are sent in descending
    // order to show that conflicts come back ascending.
    const PlaceActionReceipt receipt = answer(move("a2", {objects[2], objects[1], objects[0]}, 1,
                                                   std::map<QString, qint64>{{QString::number(objects[2]), 0},
                                                                             {QString::number(objects[1]), 1},
                                                                             {QString::number(objects[0]), 0},
                                                                             {"not-a-number", 9}}));
    // Conflicts do not make the whole action fail: what can move does, and the rest is listed.
    EXPECT_TRUE(receipt.ok);
    EXPECT_EQ(receipt.moved, std::vector<qint64>{objects[0]});
    EXPECT_EQ(receipt.conflicts, (std::vector<qint64>{objects[1], objects[2]}));
}

TEST_F(PhonePlaceActionsTests, RefusalsAreNotRemembered) {
    struct Case {
        const char* name;
        PlaceActionMessage message;
        QString reason;
    };
    PlaceActionMessage foreign = move("f1", {objects[0]}, 1);
    foreign.library = QStringLiteral("someoneelse1");
    PlaceActionMessage unnamed = move("f2", {objects[0]}, 1);
    unnamed.library.reset();
    const std::vector<Case> cases{
        {"empty id", move("", {objects[0]}, 1), "The phone's request could not be read."},
        {"long id", move(QString(65, 'x'), {objects[0]}, 1), "The phone's request could not be read."},
        {"another library", foreign,
         "That was done in another library's archive. Pair with its computer to send it."},
        {"no library", unnamed,
         "That was done in another library's archive. Pair with its computer to send it."},
    };
    // None of these four may reach the archive, whatever the rest of the message holds; each is
    // otherwise a valid move.
    for (const Case& c : cases) {
        const PlaceActionReceipt receipt = answer(c.message);
        EXPECT_FALSE(receipt.ok) << c.name;
        EXPECT_EQ(receipt.reason, c.reason) << c.name;
    }
    // The longest id accepted has 64 characters; the case above with 65 is refused.
    EXPECT_TRUE(answer(move(QString(64, 'x'), {objects[0]}, 1)).ok);
    library->setKeepsPhysicalArchive(false);
    // The same id k1 is refused while the archive is off and succeeds once it is on. Had the
    // refusal been stored, the second answer would repeat it.
    EXPECT_EQ(answer(move("k1", {objects[0]}, 2)).reason,
              QStringLiteral("This computer keeps no physical archive."));
    library->setKeepsPhysicalArchive(true);
    EXPECT_TRUE(answer(move("k1", {objects[0]}, 2)).ok);
}

TEST_F(PhonePlaceActionsTests, CollectionsNeedANameAndObjects) {
    PlaceActionMessage blank("c1", PlaceActionMessage::Kind::collection, {objects[0]}, std::nullopt,
                             std::nullopt, QStringLiteral("   "), std::nullopt, "2026-12-17", uid);
    const PlaceActionReceipt refused = answer(blank);
    EXPECT_EQ(refused.reason, QStringLiteral("A collection needs a name and objects."));
    // Unlike the refusals above, this one is remembered: c1 now has a usable name but still gets
    // the first receipt, and only a new id makes the collection.
    blank.name = QStringLiteral(" Finds of today ");
    EXPECT_EQ(answer(blank), refused);
    blank.id = QStringLiteral("c2");
    EXPECT_TRUE(answer(blank).ok);
    const auto all = folders(catalog);
    ASSERT_EQ(all.size(), 1u);
    // The spaces around the name are trimmed before it is stored, which is also why a name of
    // three spaces counts as none.
    EXPECT_EQ(all.front().name, QStringLiteral("Finds of today"));
}

TEST_F(PhonePlaceActionsTests, AMoveWithoutAPlaceOrWithABadDateStillAnswers) {
    // Fixes today before any move, so that the date used in place of an invalid one is known.
    const test::TestClock clock(test::noonOn(2031, 2, 28));
    EXPECT_EQ(answer(move("m1", {objects[0]}, std::nullopt)).reason, QStringLiteral("No place to move to."));
    // Month 13 does not exist, yet the move is accepted and dated by the clock. The refused m1
    // leaves no entry that could be read instead.
    EXPECT_TRUE(answer(move("m2", {objects[0]}, 1, std::nullopt, "2026-13-01")).ok);
    EXPECT_EQ(text("SELECT happened_on FROM procedure_entries"), "2031-02-28") << "recorded under today";
}

TEST_F(PhonePlaceActionsTests, TheRevisionStaysWhileNothingTheLibraryShowsChanges) {
    const LibraryMessage first = libraryMessage(*library);
    EXPECT_EQ(libraryMessage(*library).revision, first.revision);
    const LibrarySnapshot snapshot = LibrarySnapshot::decode(first.payload);
    EXPECT_EQ(snapshot.objects.size(), 3u);
    ASSERT_TRUE(snapshot.physicalArchive);
    EXPECT_EQ(snapshot.physicalArchive->places.size(), 2u);
    EXPECT_EQ(snapshot.libraryUid, uid);
    // Trashing an object takes it out of the snapshot, from three objects to two, so the revision
    // has to change.
    execute("UPDATE objects SET deleted_at = '2026-12-17 00:00:00' WHERE id = ?", {objects[2]});
    const LibraryMessage after = libraryMessage(*library);
    EXPECT_NE(after.revision, first.revision);
    EXPECT_EQ(LibrarySnapshot::decode(after.payload).objects.size(), 2u);
}

} // namespace tessarin::test
