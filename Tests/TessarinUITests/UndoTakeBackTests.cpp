/*
 * Hands the undo model ready-made steps and checks what one take-back leaves in the catalogue, in
 * the edit state and in the notices. Photographs and card links are stored first, then a model is
 * made over them, because the model works on what the library already holds. A step carries the
 * values to go back to, so remembering it and calling undo writes those values over the current
 * ones. The results are read straight after undo with no waiting, so the take-back has to be
 * finished when undo returns.
 */
#include "ModelFixture.h"

#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QImage>

using namespace tessarin;

namespace {

// The title and failure helpers give an empty string where nothing is stored or reported, so the
// tests can compare plain strings.
class UndoTakeBack : public ModelTest {
protected:
    // Each name gives different pixels, so that no two photographs are one original.
    qint64 photograph(const QString& name) {
        // The name's hash is cut to 0 to 199, which keeps the blue value inside the range a colour
        // takes.
        QImage image(240, 160, QImage::Format_RGB888);
        image.fill(QColor(170, 150, int(qHash(name) % 200)));
        const QString path = folder.path() + "/" + name;
        EXPECT_TRUE(image.save(path));
        const ImportResult result = importFiles(*library, {path}, std::nullopt);
        EXPECT_EQ(result.importedIDs.size(), 1u);
        // The check above does not end the function, so an empty result must not reach front(); 0
        // is returned for it.
        return result.importedIDs.empty() ? 0 : result.importedIDs.front();
    }

    QString title(qint64 id) { return metadataValues(catalog(), id)["title"]; }
    UndoModel& undo() { return model->part<UndoModel>(); }
    QString failure() { return model->part<NoticeModel>().failure().value_or(QString()); }
};

// A batch's turn is written before its older steps are taken back, and a turn that cannot be
// written leaves them as they are.
TEST_F(UndoTakeBack, ABatchWritesItsTurnFirstAndStopsWhenItCannot) {
    const qint64 turned = photograph("turned.png");
    const qint64 lost = photograph("lost.png");
    // With the path leading nowhere the turn of this object has no picture to work from, which is
    // what makes its undo fail.
    sql("UPDATE objects SET original_path = '/nowhere/lost.png' WHERE id = ?", {lost});
    makeModel();
    struct Case {
        const char* what;
        qint64 object;
        double turn;
        QString failurePrefix;
        QString titleAfter;
    };
    // Both objects start at the title "after". The first ends at "before" with a turn of 3.0, the
    // second keeps "after" because its turn fails.
    const std::vector<Case> cases{
        {"original on disk", turned, 3.0, "", "before"},
        {"original gone", lost, 3.0, "That could not be undone: ", "after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case must not be judged by a message from the first.
        model->part<NoticeModel>().setFailure(std::nullopt);
        setMetadata(catalog(), c.object, "title", "after");
        // The title step is the witness in this batch: its value shows whether the older steps
        // were still taken back after the turn was tried.
        undo().remember(UndoStep{UndoStep::Batch{{
            UndoStep{UndoStep::Metadata{"title", {{c.object, "before"}}}},
            UndoStep{UndoStep::RotationKept{c.object, c.turn}},
        }}});
        undo().undo();
        // An empty prefix matches every message, since left(0) is empty, so the next line is what
        // proves that no failure was reported.
        EXPECT_EQ(failure().left(c.failurePrefix.size()), c.failurePrefix) << failure().toStdString();
        EXPECT_EQ(failure().isEmpty(), c.failurePrefix.isEmpty()) << failure().toStdString();
        EXPECT_EQ(title(c.object), c.titleAfter);
        if (c.failurePrefix.isEmpty()) {
            EXPECT_DOUBLE_EQ(rotation(catalog(), c.object), c.turn) << "written before undo returns";
        }
    }
}

// The spots and strokes of the open object are read again after a batch's turn, each list on its
// own: one that cannot be read shows as none, never where it sat before the turn.
TEST_F(UndoTakeBack, ABatchTurnOfTheOpenObjectReadsItsSpotsAndStrokesAgainOrShowsNone) {
    const qint64 open = photograph("open.png");
    makeModel();
    const EditStepState& state = model->part<EditModel>().edit();
    const std::vector<DustSpot> spots{{0.3, 0.4, 0.02, 0.35, 0.45}};
    const std::vector<MatteStroke> strokes{{true, 0.05, {{0.2, 0.2}, {0.4, 0.4}}}};
    struct Case {
        const char* what;
        bool readable;
        double turn;
    };
    for (const Case& c :
         {Case{"the corrections readable", true, 4.0}, Case{"the corrections unreadable", false, -3.0}}) {
        SCOPED_TRACE(c.what);
        setDust(catalog(), open, spots);
        setMatteEdits(catalog(), open, strokes);
        // The corrections were stored past the model, so the object is closed and opened again to
        // bring them into the edit state.
        model->part<SortModel>().setOpenObject(std::nullopt);
        model->part<SortModel>().setOpenObject(open);
        ASSERT_EQ(state.dustSpots, spots);
        ASSERT_EQ(state.matteEdits, strokes);
        // Once the turn is written, the stored corrections are out of reach.
        bool hidden = false;
        // The lambda runs while the signal is being emitted, that is between the write of the turn
        // and the reading that follows it.
        const QMetaObject::Connection hide = QObject::connect(
            &model->part<CatalogChanges>(), &CatalogChanges::written, [&](const ChangeSet& changes) {
                // The guard on hidden keeps a second signal from renaming a table that is already
                // away.
                if (c.readable || hidden || !(changes.what & Change::pictures))
                    return;
                sql("ALTER TABLE adjustments RENAME TO adjustments_away");
                hidden = true;
            });
        undo().remember(UndoStep{UndoStep::Batch{{UndoStep{UndoStep::RotationKept{open, c.turn}}}}});
        undo().undo();
        // The lambda holds references to this round's variables, so it must be cut off before they
        // go out of scope.
        QObject::disconnect(hide);
        ASSERT_EQ(hidden, !c.readable) << "the turn was written";
        if (c.readable) {
            EXPECT_EQ(state.dustSpots.size(), 1u);
            EXPECT_EQ(state.matteEdits.size(), 1u);
        } else {
            EXPECT_TRUE(state.dustSpots.empty());
            EXPECT_TRUE(state.matteEdits.empty());
            // The name is put back before the stored rotation is read below.
            sql("ALTER TABLE adjustments_away RENAME TO adjustments");
        }
        EXPECT_DOUBLE_EQ(state.rotationKept, rotation(catalog(), open));
    }
}

TEST_F(UndoTakeBack, CardLinksComeBackWithANoticeAndTheRecordsReadAgain) {
    addObjects(2);
    const qint64 card = catalog().writer().write([](Connection& db) {
        db.execute(
            QStringLiteral("INSERT INTO reference_cards (name, found, squares_json, gain, lift, "
                           "balance_r, balance_g, balance_b) VALUES ('Chart', 'vision', '[]', 1, 0, 1, "
                           "1, 1)"));
        return db.lastInsertRowId();
    });
    // Object 1 starts with the card and object 2 without; the step holds the opposite, so both
    // directions, unlinking and linking, are covered.
    setReferenceCard(catalog(), card, {1});
    makeModel();
    // The tick is compared as greater than this value, not as an exact count, so further readings
    // do no harm.
    const qint64 tick = model->part<EditModel>().edit().recordTick;
    undo().remember(UndoStep{UndoStep::CardLinks{{{1, std::nullopt}, {2, card}}}});
    undo().undo();
    EXPECT_FALSE(referenceCardID(catalog(), 1));
    EXPECT_EQ(referenceCardID(catalog(), 2), card);
    EXPECT_EQ(model->part<NoticeModel>().notice(), QString("The cards are back as they were"));
    EXPECT_GT(model->part<EditModel>().edit().recordTick, tick);
}

} // namespace
