#include "ModelFixture.h"

#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QImage>

using namespace tessarin;

namespace {

class UndoTakeBack : public ModelTest {
protected:
    // Each name gives different pixels, so that no two photographs are one original.
    qint64 photograph(const QString& name) {
        QImage image(240, 160, QImage::Format_RGB888);
        image.fill(QColor(170, 150, int(qHash(name) % 200)));
        const QString path = folder.path() + "/" + name;
        EXPECT_TRUE(image.save(path));
        const ImportResult result = importFiles(*library, {path}, std::nullopt);
        EXPECT_EQ(result.importedIDs.size(), 1u);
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
    sql("UPDATE objects SET original_path = '/nowhere/lost.png' WHERE id = ?", {lost});
    makeModel();
    struct Case {
        const char* what;
        qint64 object;
        double turn;
        QString failurePrefix;
        QString titleAfter;
    };
    const std::vector<Case> cases{
        {"original on disk", turned, 3.0, "", "before"},
        {"original gone", lost, 3.0, "That could not be undone: ", "after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->part<NoticeModel>().setFailure(std::nullopt);
        setMetadata(catalog(), c.object, "title", "after");
        undo().remember(UndoStep{UndoStep::Batch{{
            UndoStep{UndoStep::Metadata{"title", {{c.object, "before"}}}},
            UndoStep{UndoStep::RotationKept{c.object, c.turn}},
        }}});
        undo().undo();
        EXPECT_EQ(failure().left(c.failurePrefix.size()), c.failurePrefix) << failure().toStdString();
        EXPECT_EQ(failure().isEmpty(), c.failurePrefix.isEmpty()) << failure().toStdString();
        EXPECT_EQ(title(c.object), c.titleAfter);
        if (c.failurePrefix.isEmpty()) {
            EXPECT_DOUBLE_EQ(rotation(catalog(), c.object), c.turn) << "written before undo returns";
        }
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
    setReferenceCard(catalog(), card, {1});
    makeModel();
    const qint64 tick = model->part<EditModel>().edit().recordTick;
    undo().remember(UndoStep{UndoStep::CardLinks{{{1, std::nullopt}, {2, card}}}});
    undo().undo();
    EXPECT_FALSE(referenceCardID(catalog(), 1));
    EXPECT_EQ(referenceCardID(catalog(), 2), card);
    EXPECT_EQ(model->part<NoticeModel>().notice(), QString("The cards are back as they were"));
    EXPECT_GT(model->part<EditModel>().edit().recordTick, tick);
}

} // namespace
