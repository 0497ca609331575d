#include "ModelFixture.h"

#include "TessarinCatalog/Library/LibraryLocation.h"
#include "TessarinUI/Settings/LibraryPane.h"
#include "TessarinUI/Settings/SettingsView.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

using namespace tessarin;

namespace {

TEST(LibraryPaneText, HoldsCountsObjectsAndSize) {
    EXPECT_EQ(LibraryPane::holds(0, std::nullopt), "0 objects");
    EXPECT_EQ(LibraryPane::holds(1, std::nullopt), "1 object");
    EXPECT_EQ(LibraryPane::holds(3, std::nullopt), "3 objects");
    EXPECT_TRUE(LibraryPane::holds(3, 2048).startsWith(QString::fromUtf8("3 objects · ")));
}

class LibraryPaneTest : public ModelTest {};

TEST_F(LibraryPaneTest, ChoosingTheOpenLibraryAsksNothing) {
    const QString root = library->root();
    EXPECT_FALSE(LibraryMove::question(root, root));
    EXPECT_FALSE(LibraryMove::question(root + "/./", root));
    EXPECT_FALSE(LibraryMove::question(root + "/../" + QDir(root).dirName(), root));
    ASSERT_TRUE(QFile::link(root, folder.filePath("linked")));
    EXPECT_FALSE(LibraryMove::question(folder.filePath("linked"), root)) << "through a symbolic link";
}

TEST_F(LibraryPaneTest, AnEmptyFolderIsAMoveAndALibraryIsOpened) {
    const QString root = library->root();
    QDir(folder.path()).mkpath("elsewhere");
    const auto move = LibraryMove::question(folder.filePath("elsewhere"), root);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->choice, LibraryLocation::Choice::move);
    EXPECT_EQ(move->button, "Move the library");
    EXPECT_TRUE(move->informative.startsWith(folder.filePath("elsewhere") + "\n\nThe catalog"));
    LibraryMove::store(*move, folder.filePath("elsewhere"), root, defaults);
    ASSERT_TRUE(LibraryLocation::pendingMove(defaults));
    EXPECT_TRUE(
        LibraryLocation::same(LibraryLocation::pendingMove(defaults)->to, folder.filePath("elsewhere")));

    const auto other = TessarinLibrary::open(folder.filePath("Other"), true);
    const auto open = LibraryMove::question(folder.filePath("Other"), root);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->choice, LibraryLocation::Choice::open);
    EXPECT_EQ(open->button, "Open it");
    LibraryMove::store(*open, folder.filePath("Other"), root, defaults);
    ASSERT_TRUE(LibraryLocation::chosenRoot(defaults));
    EXPECT_TRUE(LibraryLocation::same(*LibraryLocation::chosenRoot(defaults), folder.filePath("Other")));
}

TEST_F(LibraryPaneTest, PaneShowsTheFolderAndOffersToMoveBack) {
    makeModel();
    SettingsView view(*model, defaults, SettingsView::Actions{});
    view.select(SettingsPane::library);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.findChild<QLabel*>("libraryFolder")->text(), QDir::toNativeSeparators(library->root()));
    EXPECT_TRUE(eventually([&] { return view.findChild<QLabel*>("libraryHolds")->text().contains(" · "); }));
    auto* back = view.findChild<QPushButton*>("libraryMoveBack");
    const bool overridden = !qEnvironmentVariableIsEmpty("TESSARIN_LIBRARY");
    EXPECT_EQ(back->isEnabled(), !overridden) << "the test library is not in the default folder";
    EXPECT_EQ(view.findChild<QPushButton*>("chooseLibraryFolder")->isEnabled(), !overridden);
}

} // namespace
