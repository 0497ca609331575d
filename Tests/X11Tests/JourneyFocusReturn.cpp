// The keys come back to the field the user was typing in: after the settings window closes with
// Escape, or after an import chosen in the file panel is done, the next keys land in the field,
// after the words typed before, and nowhere else.
#include "JourneySteps.h"

#include "Pictures/PictureFixtures.h"

#include <QDir>

namespace tessarin::x11 {
namespace {

TEST_F(Journey, AFieldWithAnUnsavedEditHasTheKeysAgainWhenTheSettingsWindowCloses) {
    ASSERT_NO_FATAL_FAILURE(begin(std::make_unique<TestLibrary>()));
    const qint64 id = app->layout().cardId(0);
    ASSERT_NO_FATAL_FAILURE(typeOverTheTitle(0, "Roman"));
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

TEST_F(Journey, AFieldHasTheKeysAgainOnceAnImportChosenInTheFilePanelIsDone) {
    ASSERT_NO_FATAL_FAILURE(begin(std::make_unique<TestLibrary>(2)));
    const QString finds = QDir(library->home()).filePath("new-finds");
    QDir().mkpath(finds);
    for (unsigned seed : {21u, 22u})
        test::save(test::drawScene(seed, 640, 480), finds + QStringLiteral("/find-%1.jpg").arg(seed),
                   "[Q=90]");
    const qint64 id = app->layout().cardId(0);
    ASSERT_NO_FATAL_FAILURE(typeOverTheTitle(0, "Roman"));
    const int alone = app->visibleWindows();
    app->key("ctrl+o");
    ASSERT_TRUE(eventually([&] { return app->visibleWindows() > alone; }, patience)) << "no file panel";
    app->type(finds);
    for (int tries = 0; tries < 3 && app->visibleWindows() > alone; ++tries) {
        app->key("Return");
        eventually([&] { return app->visibleWindows() == alone; }, 3000);
    }
    ASSERT_EQ(app->visibleWindows(), alone) << "the file panel stayed open";
    ASSERT_TRUE(
        eventually([&] { return library->value("SELECT COUNT(*) FROM objects").toInt() == 4; }, 60000))
        << "the import did not run";
    // The progress card goes a moment after the last photograph is in; the keys go back as it goes.
    throughout([] { return true; }, 1500);
    app->type(" ware");
    app->key("Return");
    EXPECT_TRUE(eventually([&] { return record(id, "title") == "Roman ware"; }, patience))
        << "the keys after the import were lost: " << record(id, "title").toStdString();
}

} // namespace
} // namespace tessarin::x11
