/*
 * Covers the life of a reference card in the catalogue: saving a chart reading under a name,
 * reading it back, editing, listing, linking to objects and deleting. classicReading and
 * stripReading supply the two kinds of chart, and add stores one with the remaining facts left at
 * plain values. A stored row passes through JSON and text columns on its way back to a
 * ReferenceCard, so one test damages those columns to show which faults are tolerated and which
 * hide the card. The last test finds the objects of a sitting by their capture day.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCore/Chart/ChartReading.h"
#include "TessarinCore/Chart/ReferenceCard.h"

#include <cmath>

using namespace tessarin;

namespace {

// A classic reading whose neutral row sits on the nominal levels, so its tone is gain 1, lift 0.
ChartReading classicReading() {
    ChartReading reading;
    // Eighteen colour squares come first and the six neutrals last. The order counts, since a
    // square is known by its position alone.
    for (int i = 0; i < 18; ++i)
        reading.squares.push_back({100.0 + i, 80, 60});
    for (double level : {243.0, 200.0, 160.0, 122.0, 85.0, 52.0})
        reading.squares.push_back({level, level, level});
    return reading;
}

// Eight grey levels from light to dark, with green a tenth below the other two channels so that
// the strip is not neutral.
ChartReading stripReading() {
    ChartReading reading;
    reading.target = ChartReading::Target::enhancement;
    for (double level : {240.0, 200.0, 160.0, 120.0, 90.0, 60.0, 40.0, 20.0})
        reading.squares.push_back({level, level * 0.9, level});
    return reading;
}

class ReferenceCards : public ObjectCatalogTest {
protected:
    // The tessarin:: prefix below names the free function even where a class member has the same
    // name. The final 10.0 is the exposure value kept with the card.
    qint64 add(const QString& name, const std::optional<QString>& date = std::nullopt,
               const ChartReading& reading = classicReading()) {
        return tessarin::addReferenceCard(*catalog, reading, name, date, std::nullopt, std::nullopt,
                                          std::nullopt, 10.0);
    }

    // Stores the capture time exactly as given, so a test can use a partial date or the form with
    // a T.
    qint64 captured(const QString& filename, const QString& at) {
        const qint64 id = addObject(filename);
        sql("UPDATE objects SET captured_at = ? WHERE id = ?", {at, id});
        return id;
    }
};

TEST_F(ReferenceCards, AReadingIsKeptTrimmedWithItsToneBalanceAndCornersAndReadsBackEqual) {
    const qint64 photo = addObject("chart.jpg");
    const std::vector<Point> corners{{0.1, 0.2}, {0.9, 0.2}, {0.9, 0.8}, {0.1, 0.8}};
    ChartReading reading = classicReading();
    // Set away from what classicReading leaves, so that the check further down proves the value
    // was stored and not merely defaulted.
    reading.found = ChartReading::Found::pointed;
    // Name, date and description each carry stray white space: the first two must come back
    // trimmed, and the description, blank once trimmed, must come back as absent and not as empty
    // text.
    const qint64 id =
        tessarin::addReferenceCard(*catalog, reading, "  North trench \n", QStringLiteral("2024-05-03 "),
                                   QStringLiteral("   "), photo, corners, 9.5);
    const std::optional<ReferenceCard> card = referenceCard(*catalog, id);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->name, "North trench");
    EXPECT_EQ(card->sessionDate, QStringLiteral("2024-05-03"));
    EXPECT_FALSE(card->description);
    EXPECT_EQ(card->sourceObjectID, photo);
    EXPECT_EQ(card->found, ChartReading::Found::pointed);
    EXPECT_EQ(card->corners, corners);
    EXPECT_EQ(card->squares, reading.squares);
    // Tone and balance are worked out from the reading at saving time and kept on the card, so
    // they have to equal what the reading itself gives.
    EXPECT_EQ(card->tone, *reading.tone());
    EXPECT_EQ(card->balance, *reading.balance());
    EXPECT_EQ(card->exposureEV, 9.5);
    EXPECT_FALSE(card->createdAt.isEmpty());
    EXPECT_FALSE(card->profile);
    EXPECT_EQ(card->label(), QStringLiteral("North trench \u00b7 2024-05-03"));
    EXPECT_LT(card->residualRMS(), 3);

    // Deleting the chart photograph keeps the card without its source.
    sql("DELETE FROM objects WHERE id = ?", {photo});
    EXPECT_FALSE(referenceCard(*catalog, id)->sourceObjectID);
}

TEST_F(ReferenceCards, EmptyNamesAndReadingsWithoutCorrectionAreRefusedAndWriteNothing) {
    // Runs the call and returns the kind of the card error it threw, or nothing. Both returns must
    // have the same optional type, because the lambda's return type is deduced from them.
    auto kindOf = [](auto&& call) {
        try {
            call();
        } catch (const ReferenceCardError& error) {
            return std::optional(error.kind());
        }
        return std::optional<ReferenceCardError::Kind>();
    };
    EXPECT_EQ(kindOf([&] { add(" \n\t "); }), ReferenceCardError::Kind::noName);
    ChartReading flat;
    // Two black squares carry no levels to compare with the nominal ones, so no correction can be
    // derived and the reading is refused.
    flat.squares = {{0, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(kindOf([&] { add("Card", std::nullopt, flat); }), ReferenceCardError::Kind::notCalibrated);
    // Both refusals happen before anything is written, so no half-made card is listed.
    EXPECT_TRUE(referenceCards(*catalog).empty());

    const qint64 id = add("Card", QStringLiteral("2024-01-01"));
    // The name is checked on editing as well, and a refused edit leaves the old name in place.
    EXPECT_EQ(kindOf([&] { updateReferenceCard(*catalog, id, "  ", std::nullopt, std::nullopt); }),
              ReferenceCardError::Kind::noName);
    EXPECT_EQ(referenceCard(*catalog, id)->name, "Card");
    // A blank date clears the stored one, and the label then consists of the name alone, without
    // the dot that otherwise joins the two.
    updateReferenceCard(*catalog, id, " Renamed ", QStringLiteral("  "), QStringLiteral(" A note "));
    const ReferenceCard card = *referenceCard(*catalog, id);
    EXPECT_EQ(card.name, "Renamed");
    EXPECT_FALSE(card.sessionDate);
    EXPECT_EQ(card.description, QStringLiteral("A note"));
    EXPECT_EQ(card.label(), "Renamed");
    // Editing an id that has no card is silently ignored: no error is thrown.
    updateReferenceCard(*catalog, id + 100, "Nobody", std::nullopt, std::nullopt);
}

TEST_F(ReferenceCards, AnEnhancementCardHasUnitToneNoActiveProfileAndNoResidual) {
    const qint64 id = add("Strip", std::nullopt, stripReading());
    ChartProfile profile;
    profile.offset = {0.01, 0, 0};
    // The profile can be saved on an enhancement card and is read back, but activeProfile
    // withholds it, so code that corrects pictures has to ask for activeProfile and not for the
    // stored one.
    saveProfile(*catalog, profile, id);
    const ReferenceCard card = *referenceCard(*catalog, id);
    EXPECT_EQ(card.target, ChartReading::Target::enhancement);
    EXPECT_EQ(card.tone, (ToneCalibration{1, 0}));
    EXPECT_FALSE(card.calibratesTone());
    EXPECT_EQ(card.profile, profile);
    EXPECT_FALSE(card.activeProfile());
    // "No residual" is expressed as NaN, which never equals anything, itself included, so it has
    // to be tested with isnan.
    EXPECT_TRUE(std::isnan(card.residualRMS()));
    // With unit tone there is no exposure to compensate for, so the gain stays 1 at 8, 10 and 12
    // alike.
    for (double ev : {8.0, 10.0, 12.0})
        EXPECT_EQ(card.gainForExposure(ev), 1);
}

TEST_F(ReferenceCards, ListOrderAndDamagedRows) {
    const qint64 first = add("A", QStringLiteral("2024-05-03"));
    const qint64 second = add("B", QStringLiteral("2024-06-01"));
    const qint64 third = add("C");
    std::vector<qint64> order;
    for (const ReferenceCard& card : referenceCards(*catalog))
        order.push_back(card.id);
    // The latest session date comes first and a card without a date last, whatever the order of
    // saving.
    EXPECT_EQ(order, (std::vector<qint64>{second, first, third}));

    // These three columns are forgiving: an unknown target is read as classic, and unreadable
    // corners or an incomplete profile as absent. The card itself stays usable.
    sql("UPDATE reference_cards SET target = 'klassic', corners_json = 'not json', profile_json = '{}' "
        "WHERE id = ?",
        {first});
    const ReferenceCard misspelled = *referenceCard(*catalog, first);
    EXPECT_EQ(misspelled.target, ChartReading::Target::classic);
    EXPECT_FALSE(misspelled.corners);
    EXPECT_FALSE(misspelled.profile);
    // Only an older or damaged catalogue holds such a row: the table's check refuses it.
    catalog->writer().writeWithoutTransaction([&](Connection& db) {
        // Checks are suspended for the single update below and switched on again straight after
        // it, so later writes on this connection are held to them.
        db.execute(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
        db.execute(QStringLiteral("UPDATE reference_cards SET found = 'guessed' WHERE id = ?"), {second});
        db.execute(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
    });
    // A square needs three channels and this one has two. The squares are the card's substance, so
    // the card is not returned at all, just as with the unknown found value; the list skips both
    // and shows the first.
    sql("UPDATE reference_cards SET squares_json = '[[1, 2]]' WHERE id = ?", {third});
    EXPECT_FALSE(referenceCard(*catalog, second));
    EXPECT_FALSE(referenceCard(*catalog, third));
    ASSERT_EQ(referenceCards(*catalog).size(), 1u);
}

TEST_F(ReferenceCards, LinksAreSetClearedCountedRestoredAndDroppedWithTheCard) {
    const qint64 card = add("Card");
    const qint64 a = addObject("a.jpg"), b = addObject("b.jpg"), c = addObject("c.jpg");
    setReferenceCard(*catalog, card, {a, b, c});
    sql("UPDATE objects SET deleted_at = '2024-06-01 00:00:00' WHERE id = ?", {c});
    // An object in the trash keeps its link but does not count as a use, so the card has two users
    // although three rows point at it.
    EXPECT_EQ(objectsUsingCard(*catalog, card), (std::vector<qint64>{a, b}));
    EXPECT_EQ(referenceCardUses(*catalog, card), 2);
    // This lookup does include the trashed object, and objects without a card are left out of the
    // map, as the one for a and b shows further down.
    EXPECT_EQ(referenceCardIDs(*catalog, {a, c}), (std::map<qint64, qint64>{{a, card}, {c, card}}));
    EXPECT_TRUE(referenceCardIDs(*catalog, {}).empty());

    setReferenceCard(*catalog, std::nullopt, {a});
    EXPECT_FALSE(referenceCardID(*catalog, a));
    EXPECT_EQ(referenceCardID(*catalog, b), card);
    EXPECT_EQ(referenceCardIDs(*catalog, {a, b}), (std::map<qint64, qint64>{{b, card}}));
    setReferenceCard(*catalog, card, {});

    // Puts back a link for each object separately, and an empty one clears it, as undoing a change
    // over objects with different cards needs.
    restoreReferenceCards(*catalog, {{a, card}, {b, std::nullopt}});
    EXPECT_EQ(referenceCardID(*catalog, a), card);
    EXPECT_FALSE(referenceCardID(*catalog, b));

    // Deleting the card also releases the trashed object c, which would otherwise come back from
    // the trash pointing at a card that is gone.
    deleteReferenceCard(*catalog, card);
    EXPECT_FALSE(referenceCardID(*catalog, a));
    EXPECT_FALSE(referenceCardID(*catalog, c));
    EXPECT_FALSE(referenceCard(*catalog, card));
}

TEST_F(ReferenceCards, TheSittingIsTheLiveObjectsOfTheCaptureDay) {
    const qint64 early = captured("early.jpg", "2024-05-03 08:00:00");
    const qint64 nextDay = captured("next.jpg", "2024-05-04 09:00:00");
    // The time is written with a T here and with a space elsewhere; both must be found by the same
    // day.
    const qint64 late = captured("late.jpg", "2024-05-03T18:30:00");
    const qint64 trashed = captured("trashed.jpg", "2024-05-03 12:00:00");
    // A month without a day does not name a sitting, so captureDay gives nothing for it, as for an
    // object with no capture time.
    const qint64 monthOnly = captured("month.jpg", "2024-05");
    sql("UPDATE objects SET deleted_at = '2024-06-01 00:00:00' WHERE id = ?", {trashed});
    EXPECT_EQ(captureDay(*catalog, early), QStringLiteral("2024-05-03"));
    EXPECT_FALSE(captureDay(*catalog, monthOnly));
    EXPECT_FALSE(captureDay(*catalog, addObject("none.jpg")));
    EXPECT_EQ(objectsCapturedOn(*catalog, "2024-05-03"), (std::vector<qint64>{early, late}));
    EXPECT_EQ(objectsCapturedOn(*catalog, "2024-05-04"), std::vector<qint64>{nextDay});
}

} // namespace
