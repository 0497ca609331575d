// Journey 2: a record described through the window is there after the program starts again; each
// step seen in a screenshot and every value read back with this program's own connection.
#include "JourneySteps.h"

namespace tessarin::x11 {
namespace {

TEST_F(Journey, DescriptionFilledInTheRecordIsThereAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(begin(std::make_unique<TestLibrary>()));
    const qint64 id = app->layout().cardId(0);
    ASSERT_NO_FATAL_FAILURE(openRecord(0));
    app->saveScreen("description-1-record-open");

    ASSERT_NO_FATAL_FAILURE(fill("field:title", "Amphora rim with stamped handle"));
    ASSERT_TRUE(
        eventually([&] { return record(id, "title") == "Amphora rim with stamped handle"; }, patience))
        << "the title was not written";
    ASSERT_NO_FATAL_FAILURE(fill("span:period_from:from", "-50"));
    app->saveScreen("description-2-dating-started");
    ASSERT_TRUE(eventually([&] { return record(id, "period_from") == "-50"; }, patience))
        << "the start of the dating was not written: " << record(id, "period_from").toStdString();
    ASSERT_NO_FATAL_FAILURE(fill("span:period_from:to", "150"));
    ASSERT_TRUE(eventually([&] { return record(id, "period_to") == "150"; }, patience))
        << "the end of the dating was not written";
    app->saveScreen("description-2-title-and-dates");

    ASSERT_NO_FATAL_FAILURE(reach("choice:material", "+"));
    const QPoint addTerm = app->layout().buttonBeside("choice:material", "+");
    ASSERT_FALSE(addTerm.isNull()) << "no button adds a material";
    app->click(addTerm);
    app->saveScreen("description-3-new-material");
    app->type("Ceramic");
    app->key("Return");
    ASSERT_TRUE(eventually([&] { return record(id, "material") == "Ceramic"; }, patience))
        << "the new material was not set on the object";
    app->saveScreen("description-4-filled");

    ASSERT_TRUE(app->quit());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(app->layout().cardId(0), id) << "another object leads the grid after the restart";
    ASSERT_NO_FATAL_FAILURE(openRecord(0));
    // Tab to the title, where the panel shows the title, the material and the dating below it.
    ASSERT_NO_FATAL_FAILURE(reach("field:title"));
    app->saveScreen("description-5-after-restart");
    EXPECT_EQ(record(id, "title"), "Amphora rim with stamped handle");
    EXPECT_EQ(record(id, "period_from"), "-50");
    EXPECT_EQ(record(id, "period_to"), "150");
    EXPECT_EQ(record(id, "material"), "Ceramic");
}

} // namespace
} // namespace tessarin::x11
