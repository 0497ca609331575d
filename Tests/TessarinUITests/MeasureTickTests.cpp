/*
 * Checks which changes raise the measure tick: new measuring results for the open object do, while
 * work on another object or a change to the open object's record does not. The fixture imports two
 * pictures, gives one a scale and leaves the other open. Each case is a function run against that
 * fixture, between two readings of the tick.
 */
#include "MeasureTestSupport.h"
#include "ModelFixture.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <functional>
#include <ostream>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// Two photographed objects, the first open in the measure workspace, the second given a scale
// while it was open (so an undo step for it waits).
class MeasureTick : public ModelTest {
public:
    using ModelTest::catalog;
    using ModelTest::model;
    // Public, since the case functions are lambdas outside the class and reach the fixture through
    // a reference.
    qint64 open = 0;
    qint64 other = 0;

    void SetUp() override {
        open = importPicture(*library, folder.path(), "open.png",
                             objectOnGround(600, 400, QRect(200, 125, 180, 110)));
        other = importPicture(*library, folder.path(), "other.png",
                              objectOnGround(600, 400, QRect(150, 100, 220, 140)));
        ASSERT_NE(open, 0);
        ASSERT_NE(other, 0);
        makeModel();
        model->part<EditModel>().setEditTab(EditTab::measure);
        openObject(other);
        measure().selectMeasureTool(MeasureTool::linear, other);
        // Two points 100 apart are said to be 10 mm, which is enough for applyScale to store a
        // calibration.
        measure().setMeasurePoints({{0, 0}, {100, 0}});
        measure().setRefMm(QStringLiteral("10"));
        measure().applyScale(other);
        ASSERT_TRUE(calibration(catalog(), other));
        // Opened last, so that the scaled object is no longer the open one when a case begins.
        openObject(open);
    }

protected:
    void TearDown() override {
        model.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    void openObject(qint64 id) {
        model->part<SortModel>().setOpenObject(id);
        ASSERT_TRUE(eventually([&] { return !measure().measure().detecting; }, objectFindingWaitMs));
        // Work left over from opening is finished here; a result that came in later could move the
        // tick after the test has taken its first reading.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

public:
    MeasureModel& measure() { return model->part<MeasureModel>(); }
    qint64 tick() { return measure().measure().measureTick; }
};

struct TickCase {
    const char* name;
    std::function<void(MeasureTick&)> act;
    bool moves;
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const TickCase& each, std::ostream* out) {
    *out << each.name;
}

class MeasureTickFollowsTheOpenObject : public MeasureTick, public ::testing::WithParamInterface<TickCase> {};

TEST_P(MeasureTickFollowsTheOpenObject, OnlyTheOpenObjectsMeasuringResultsMoveIt) {
    const qint64 before = tick();
    GetParam().act(*this);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // A rise of any size passes, as one action may announce more than one change.
    if (GetParam().moves)
        EXPECT_GT(tick(), before);
    else
        EXPECT_EQ(tick(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, MeasureTickFollowsTheOpenObject,
    ::testing::Values(
        TickCase{"undoOfAScaleOnAnotherObject",
                 [](MeasureTick& test) {
                     // The step taken back is the scale from SetUp. The check that the calibration
                     // is gone proves that undo did write, so a still tick is not merely an undo
                     // that did nothing.
                     test.model->part<UndoModel>().undo();
                     EXPECT_FALSE(calibration(test.catalog(), test.other));
                 },
                 false},
        TickCase{"measureWriteOnAnotherObject",
                 [](MeasureTick& test) {
                     test.model->part<CatalogChanges>().announce({{test.other}, Change::measure});
                 },
                 false},
        TickCase{"recordWriteOnTheOpenObject",
                 [](MeasureTick& test) {
                     // Differs from the next case only in the kind of change, so the kind alone
                     // decides whether the tick moves.
                     test.model->part<CatalogChanges>().announce({{test.open}, Change::record});
                 },
                 false},
        TickCase{"measureWriteOnTheOpenObject",
                 [](MeasureTick& test) {
                     test.model->part<CatalogChanges>().announce({{test.open}, Change::measure});
                 },
                 true},
        TickCase{"scaleOnTheOpenObject",
                 [](MeasureTick& test) {
                     // Takes the whole path through the model instead of announcing a change by
                     // hand.
                     test.measure().selectMeasureTool(MeasureTool::linear, test.open);
                     test.measure().setMeasurePoints({{0, 0}, {100, 0}});
                     test.measure().setRefMm(QStringLiteral("20"));
                     test.measure().applyScale(test.open);
                 },
                 true}),
    [](const ::testing::TestParamInfo<TickCase>& info) { return info.param.name; });

} // namespace
