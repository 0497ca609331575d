// A photograph straightened in the shown window: the object's box stays on the object through the
// turn, and one Ctrl+Z takes the turn and its box back together.
#include "MeasureTestSupport.h"
#include "ShownWindowTestSupport.h"

#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

using namespace tessarin;
using namespace tessarin::test;

namespace {

constexpr int turnWaitMs = 60000;

// The box's centre as fractions of the picture it stands on.
QPointF centreOf(const AutoDims& box, const QSize& picture) {
    return {(box.bbox.x + box.bbox.w / 2) / picture.width(),
            (box.bbox.y + box.bbox.h / 2) / picture.height()};
}

class TurnUndoWindowTest : public ShownWindowTest {
protected:
    const MeasureStepState& measure() { return model().part<MeasureModel>().measure(); }
    EditModel& edit() { return model().part<EditModel>(); }
    size_t undoSteps() { return model().part<UndoModel>().undoState().undoSteps.size(); }
    // No turn and no search running, and the photograph's picture in place.
    bool settled() {
        const bool done = waitUntil(
            [&] {
                return !edit().edit().rotationWorking && !measure().detecting && measure().measureImageSize;
            },
            turnWaitMs);
        settle(100);
        return done && !edit().edit().rotationWorking && !measure().detecting;
    }
};

} // namespace

TEST_F(TurnUndoWindowTest, aTurnKeepsTheBoxOnTheObjectAndOneUndoTakesBothBack) {
    const struct {
        const char* ground;
        QColor groundColor;
        QColor objectColor;
    } cases[] = {
        {"light", QColor(236, 234, 228), QColor(92, 64, 46)},
        // The turned picture's white corners stand out from a dark ground more than the object does.
        {"dark", QColor(24, 24, 26), QColor(196, 150, 96)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ground);
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(c.groundColor);
        QPainter(&picture).fillRect(QRect(200, 125, 180, 110), c.objectColor);
        const qint64 id =
            importPicture(model().library(), folder.path(), QString::fromLatin1(c.ground) + ".png", picture);
        ASSERT_NE(id, 0);
        model().part<SortModel>().reload();
        model().part<SortState>().openOn(id, EditTab::measure);
        ASSERT_TRUE(settled());
        ASSERT_TRUE(measure().liveBox) << "the object is found on its photograph";
        const Catalog& catalog = model().library().catalog();
        const QPointF uprightCentre = centreOf(*measure().liveBox, *measure().measureImageSize);
        const size_t steps = undoSteps();

        // The rotation slider's draft, kept once the hand rests.
        edit().draftRotation(3.9);
        ASSERT_TRUE(waitUntil([&] { return edit().edit().rotationKept != 0.0; }, turnWaitMs));
        ASSERT_TRUE(settled());
        EXPECT_DOUBLE_EQ(rotation(catalog, id), 3.9);
        ASSERT_TRUE(measure().liveBox) << "the box follows the turn";
        const std::optional<AutoDims> stored = autoDims(catalog, id);
        ASSERT_TRUE(stored) << "the turned photograph keeps a box";
        EXPECT_FALSE(stored->manual);
        const QPointF turnedCentre = centreOf(*measure().liveBox, *measure().measureImageSize);
        EXPECT_NEAR(turnedCentre.x(), uprightCentre.x(), 0.05);
        EXPECT_NEAR(turnedCentre.y(), uprightCentre.y(), 0.05);
        EXPECT_EQ(undoSteps(), steps + 1) << "the turn and its box are one step";

        key(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return rotation(catalog, id) == 0.0; }, turnWaitMs));
        ASSERT_TRUE(settled());
        EXPECT_DOUBLE_EQ(edit().edit().rotationKept, 0.0);
        ASSERT_TRUE(measure().liveBox);
        const QPointF backCentre = centreOf(*measure().liveBox, *measure().measureImageSize);
        EXPECT_NEAR(backCentre.x(), uprightCentre.x(), 0.02);
        EXPECT_NEAR(backCentre.y(), uprightCentre.y(), 0.02);
        EXPECT_EQ(undoSteps(), steps) << "nothing of the turn is left to take back";
    }
}
