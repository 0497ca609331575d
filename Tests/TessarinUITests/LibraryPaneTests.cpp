/*
 * Tests the library pane of the settings and the decisions behind it: what is asked when a folder
 * is chosen, what the answer writes to the defaults, and how counts and long paths are shown.
 * LibraryMove::question() weighs the chosen folder against the open root, and store() records the
 * answer for LibraryLocation to read back. The pane's counts can arrive late, so those tests poll
 * with eventually(); the label for long paths is tried alone, with real focus and the clipboard.
 */
#include "ModelFixture.h"
#include "WindowTestSupport.h"

#include "TessarinCatalog/Library/LibraryLocation.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/LineLimit.h"
#include "TessarinUI/Kit/LineLimitedLabel.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Settings/LibraryPane.h"
#include "TessarinUI/Settings/SettingsView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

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
    // Going up and back in by name spells the same folder in another way, so comparing the path
    // strings as given would ask for no reason.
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
    // Storing a move records the target as pending, whereas storing an open choice further down
    // sets the chosen root.
    LibraryMove::store(*move, folder.filePath("elsewhere"), root, defaults);
    ASSERT_TRUE(LibraryLocation::pendingMove(defaults));
    EXPECT_TRUE(
        LibraryLocation::same(LibraryLocation::pendingMove(defaults)->to, folder.filePath("elsewhere")));

    const auto other = TessarinLibrary::open(folder.filePath("Other"), true);
    // The folder now holds a library, so the same question offers to open it instead of moving
    // there.
    const auto open = LibraryMove::question(folder.filePath("Other"), root);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->choice, LibraryLocation::Choice::open);
    EXPECT_EQ(open->button, "Open it");
    LibraryMove::store(*open, folder.filePath("Other"), root, defaults);
    ASSERT_TRUE(LibraryLocation::chosenRoot(defaults));
    EXPECT_TRUE(LibraryLocation::same(*LibraryLocation::chosenRoot(defaults), folder.filePath("Other")));
}

// The folder's path, however it is wrapped or cut to fit, is copied as the path itself: a selection
// gives its part of the path, without the line breaks put in and with the middle the "…" stands for.
TEST(LibraryFolderCopy, CopiesThePathItselfWhateverTheLinesShow) {
    const QString path = QStringLiteral("/home/ada/Collections/Excavation 2024/Trench 4/Tessarin library");
    struct Case {
        const char* what;
        int width;
        QChar shows; // what the wrapping puts in, or nothing
        // A negative length counts from the end of the shown text: -1 takes everything, -4 leaves
        // out the last three characters.
        int from, length;
        QString copied;
    };
    const std::vector<Case> cases{
        {"on one line", 1000, QChar(), 0, -1, path},
        {"wrapped onto two lines", 260, QChar('\n'), 0, -1, path},
        {"cut in the middle", 120, QChar(0x2026), 0, -1, path},
        {"wrapped, part of it", 260, QChar('\n'), 3, -4, path.mid(3, path.size() - 6)},
        {"cut, its start", 120, QChar(0x2026), 0, 6, path.left(6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* folder = new LineLimitedLabel(path, 2, &window, LineLimitedLabel::Cut::middle);
        folder->setFont(Fonts::system(12));
        folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
        folder->setFixedWidth(c.width);
        folder->resize(c.width, folder->heightForWidth(c.width));
        window.resize(c.width + 20, 100);
        window.show();
        window.activateWindow();
        // Text selectable by mouse lets the label take focus on a click, and the copy key below
        // goes to the widget that has the focus.
        QTest::mouseClick(folder, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == folder; }, 2000));
        // Makes sure the width really wrapped or cut the text, for otherwise the copy would match
        // the path without proving anything.
        if (!c.shows.isNull())
            ASSERT_TRUE(folder->text().contains(c.shows)) << folder->text().toStdString();
        else
            ASSERT_EQ(folder->text(), path);
        // From 3 with -4 and n shown characters this gives n - 4 + 1 - 3 = n - 6, so three are
        // left off at either end. n includes the line break put in.
        const int length = c.length < 0 ? int(folder->text().size()) + c.length + 1 - c.from : c.length;
        folder->setSelection(c.from, length);
        // Several cases expect the same path, so text left from the case before could pass for a
        // copy.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied);
    }
}

TEST_F(LibraryPaneTest, PaneShowsTheFolderAndOffersToMoveBack) {
    makeModel();
    SettingsView view(*model, defaults, Theme::light(), SettingsView::Actions{});
    view.select(SettingsPane::library);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.findChild<QLabel*>("libraryFolder")->text().remove('\n'),
              QDir::toNativeSeparators(library->root()));
    EXPECT_TRUE(eventually([&] { return view.findChild<QLabel*>("libraryHolds")->text().contains(" · "); }));
    auto* back = view.findChild<QPushButton*>("libraryMoveBack");
    // A library set through the environment cannot be changed from the pane, so both buttons are
    // then disabled.
    const bool overridden = !qEnvironmentVariableIsEmpty("TESSARIN_LIBRARY");
    EXPECT_EQ(back->isEnabled(), !overridden) << "the test library is not in the default folder";
    EXPECT_EQ(view.findChild<QPushButton*>("chooseLibraryFolder")->isEnabled(), !overridden);
}

TEST_F(LibraryPaneTest, HoldsFollowsObjectsThatArriveWhileThePaneIsOpen) {
    addObjects(2);
    makeModel();
    SettingsView view(*model, defaults, Theme::light(), SettingsView::Actions{});
    view.select(SettingsPane::library);
    view.show();
    auto* holds = view.findChild<QLabel*>("libraryHolds");
    // The count of 2 has to appear first, so that the 3 below shows an update and not the first
    // fill.
    ASSERT_TRUE(eventually([&] { return holds->text().startsWith("2 objects"); }))
        << holds->text().toStdString();
    // A watched folder or a phone adds an object: the catalogue announces it and the grid is read again.
    addObject("arrived.jpg");
    model->part<SortModel>().reload();
    EXPECT_TRUE(eventually([&] { return holds->text().startsWith("3 objects"); }))
        << holds->text().toStdString();
}

TEST(LibraryPaneText, ALongPathIsCutInTheMiddleWithinTwoLines) {
    QLabel probe;
    // The run of 120 letters is too long for two lines of 200, so something in the middle has to
    // go.
    const QString path = "/media/archive/" + QString(120, u'x') + "/Site-2024-Trench-B/TESSARIN Library";
    const QString shown = middleWithinLines(path, probe.font(), 200, 2);
    EXPECT_EQ(shown.count('\n'), 1) << shown.toStdString();
    // The break can fall inside a folder name, so it is taken out before the ends are compared.
    const QString joined = QString(shown).remove('\n');
    EXPECT_TRUE(joined.startsWith("/media/archive/")) << shown.toStdString();
    EXPECT_TRUE(joined.endsWith("Library")) << shown.toStdString();
    EXPECT_TRUE(joined.contains(QChar(0x2026)));
    EXPECT_EQ(middleWithinLines("/short/path", probe.font(), 200, 2), "/short/path");
}

} // namespace
