// Journey 1, its first steps: a new collection made with File › New Collection…, the day's
// photographs imported into it with File › Import Pictures…, the catalogue read back with this
// program's own connection.
#include "JourneySteps.h"

#include "Pictures/DayPhotographs.h"

#include <QFileInfo>

namespace tessarin::x11 {
namespace {

TEST_F(Journey, DocumentationImportsTheDaysPhotographsIntoANewCollection) {
    const qsizetype taken = qsizetype(test::Day::photographs().size());
    const QString photos = QFileInfo(test::Day::photographs().front().path).absolutePath();
    ASSERT_NO_FATAL_FAILURE(begin(std::make_unique<TestLibrary>(QStringList{})));
    const auto members = [&](const QString& collection) {
        return library
            ->value(
                "SELECT COUNT(*) FROM folder_members JOIN folders ON folders.id = folder_id WHERE name = ?",
                {collection})
            .toInt();
    };
    app->saveScreen("documentation-0-empty");

    const int alone = app->visibleWindows();
    app->key("ctrl+n");
    app->saveScreen("documentation-1-new-collection");
    app->type("Sherds of 14 June");
    app->key("Return");
    ASSERT_TRUE(eventually(
        [&] {
            return library->value("SELECT COUNT(*) FROM folders WHERE name = ?", {"Sherds of 14 June"})
                       .toInt() == 1;
        },
        patience))
        << "the collection was not made";
    app->saveScreen("documentation-2-collection-made");

    app->key("ctrl+o");
    ASSERT_TRUE(eventually([&] { return app->visibleWindows() > alone; }, patience)) << "no file question";
    // The day's folder is taken whole, as the panel takes a folder with its pictures.
    app->type(photos);
    app->saveScreen("documentation-3-import-pictures");
    for (int tries = 0; tries < 3 && app->visibleWindows() > alone; ++tries) {
        app->key("Return");
        eventually([&] { return app->visibleWindows() == alone; }, 3000);
    }
    ASSERT_EQ(app->visibleWindows(), alone) << "the file question stayed open";
    const bool imported = eventually([&] { return members("Sherds of 14 June") == taken; }, 60000);
    if (!imported)
        app->saveScreen("documentation-failed");
    ASSERT_TRUE(imported) << "the collection holds " << members("Sherds of 14 June") << " objects of "
                          << library->value("SELECT COUNT(*) FROM objects").toInt();
    EXPECT_EQ(library->value("SELECT COUNT(*) FROM objects").toInt(), taken);
    app->saveScreen("documentation-4-imported");
}

} // namespace
} // namespace tessarin::x11
