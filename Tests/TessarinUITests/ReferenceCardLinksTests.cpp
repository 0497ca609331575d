/*
 * Offers a reference card to the objects of one sitting through EditModel and checks which links
 * the catalog then holds, what CatalogChanges announces and what UndoModel takes back. The fixture
 * inserts cards and capture times straight into the database, so these preparations leave no undo
 * steps. The return value of offerCardToSitting is the number of objects whose link changed.
 */
#include "ModelFixture.h"

#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

using namespace tessarin;

namespace {

class ReferenceCardLinks : public ModelTest {
protected:
    qint64 card(const QString& name) {
        return catalog().writer().write([&](Connection& db) {
            db.execute(QStringLiteral(
                           "INSERT INTO reference_cards (name, found, squares_json, gain, lift, balance_r, "
                           "balance_g, balance_b) VALUES (?, 'vision', '[]', 1, 0, 1, 1, 1)"),
                       {name});
            return db.lastInsertRowId();
        });
    }

    // The capture time decides the sitting, so it is set explicitly after the object is added.
    qint64 captured(const QString& filename, const QString& at) {
        const qint64 id = addObject(filename);
        sql("UPDATE objects SET captured_at = ? WHERE id = ?", {at, id});
        return id;
    }

    std::optional<qint64> linkOf(qint64 object) { return referenceCardID(catalog(), object); }
};

TEST_F(ReferenceCardLinks, ACardGoesToTheSittingsObjectsWithoutOneAndIsUndone) {
    const qint64 chart = captured("chart.jpg", "2024-05-03 08:00:00");
    const qint64 bowl = captured("bowl.jpg", "2024-05-03 09:00:00");
    const qint64 kept = captured("kept.jpg", "2024-05-03 10:00:00");
    const qint64 otherDay = captured("other.jpg", "2024-05-04 10:00:00");
    const qint64 older = card("Older");
    const qint64 fresh = card("Fresh");
    // Linked through the catalog before the model exists, so undo can't reach it and kept ends on
    // this card.
    setReferenceCard(catalog(), older, {kept});

    AppModel& m = makeModel();
    std::vector<qint64> announced;
    QObject::connect(&m.part<CatalogChanges>(), &CatalogChanges::written,
                     [&](const ChangeSet& changes) { announced = changes.ids; });
    // Of the four objects, chart and bowl share the day and have no card, kept already has one and
    // otherDay is a day later, which makes 2.
    EXPECT_EQ(m.part<EditModel>().offerCardToSitting(fresh, chart, false), 2);
    EXPECT_EQ(announced, (std::vector<qint64>{chart, bowl}));
    EXPECT_EQ(linkOf(chart), fresh);
    EXPECT_EQ(linkOf(bowl), fresh);
    EXPECT_EQ(linkOf(kept), older);
    EXPECT_FALSE(linkOf(otherDay));

    // Replacing also takes the object that had another card; the linked ones are left alone.
    EXPECT_EQ(m.part<EditModel>().offerCardToSitting(fresh, bowl, true), 1);
    EXPECT_EQ(linkOf(kept), fresh);
    // With nothing left to change the answer is 0 and no undo step is added: two undos below empty
    // the history.
    EXPECT_EQ(m.part<EditModel>().offerCardToSitting(fresh, bowl, true), 0);

    m.part<UndoModel>().undo();
    EXPECT_EQ(linkOf(kept), older);
    EXPECT_EQ(linkOf(bowl), fresh);
    m.part<UndoModel>().undo();
    EXPECT_FALSE(linkOf(chart));
    EXPECT_FALSE(linkOf(bowl));
    EXPECT_EQ(linkOf(kept), older);
    EXPECT_FALSE(m.part<UndoModel>().canUndo());
}

TEST_F(ReferenceCardLinks, AnObjectWithoutCaptureDayTakesTheCardAlone) {
    const qint64 undated = addObject("undated.jpg");
    const qint64 other = addObject("other.jpg");
    const qint64 fresh = card("Fresh");
    AppModel& m = makeModel();
    // Without a capture day there is no sitting to share, so other stays unlinked although it is
    // undated too.
    EXPECT_EQ(m.part<EditModel>().offerCardToSitting(fresh, undated, false), 1);
    EXPECT_EQ(linkOf(undated), fresh);
    EXPECT_FALSE(linkOf(other));
}

} // namespace
