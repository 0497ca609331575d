// The keys come back to the field the user was typing in: after the settings window closes with
// Escape, the next keys land in the field, after the unsaved words, and nowhere else.
#include "JourneySteps.h"

namespace tessarin::x11 {
namespace {

TEST_F(Journey, AFieldWithAnUnsavedEditHasTheKeysAgainWhenTheSettingsWindowCloses) {
    ASSERT_NO_FATAL_FAILURE(begin(std::make_unique<TestLibrary>()));
    const qint64 id = app->layout().cardId(0);
    ASSERT_NO_FATAL_FAILURE(openRecord(0));
    ASSERT_NO_FATAL_FAILURE(reach("field:title"));
    app->key("ctrl+a");
    app->type("Roman");
    const int alone = app->visibleWindows();
    app->key("ctrl+comma");
    ASSERT_TRUE(eventually([&] { return app->visibleWindows() > alone; }, patience))
        << "the settings window did not open";
    app->key("Escape");
    ASSERT_TRUE(eventually([&] { return app->visibleWindows() == alone; }, patience))
        << "the settings window did not close";
    app->type(" ware");
    app->key("Return");
    EXPECT_TRUE(eventually([&] { return record(id, "title") == "Roman ware"; }, patience))
        << "the keys after the window closed were lost: " << record(id, "title").toStdString();
}

} // namespace
} // namespace tessarin::x11
