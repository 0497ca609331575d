/*
 * Drives the import's file panel as a user would and checks what it hands back, which buttons it
 * shows and how it names file types. Qt's file dialog reads a folder in the background, so the
 * selection test first polls with `listed`, which in turn finds the visible view through
 * `shownList`. The inner widgets are looked up by object name, which ties these tests to the
 * widget form of Qt's dialog.
 */
#include "TessarinUI/Kit/FilesAndFoldersDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// A file dialog holds several item views, among them a sidebar with a model of another kind. The
// visible one backed by a QFileSystemModel is the list of files; null means that none is showing
// yet.
QAbstractItemView* shownList(const QFileDialog& panel) {
    for (QAbstractItemView* view : panel.findChildren<QAbstractItemView*>())
        if (view->isVisible() && qobject_cast<QFileSystemModel*>(view->model()))
            return view;
    return nullptr;
}

// Waits up to ten seconds for at least `rows` entries. The view is fetched anew on each pass, and
// rows are counted under its root index, which is the folder on display, not the top of the file
// system.
bool listed(const QFileDialog& panel, int rows) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        QAbstractItemView* view = shownList(panel);
        if (view && view->model()->rowCount(view->rootIndex()) >= rows)
            return true;
        // The model's rows arrive through this thread's event loop; without this call the wait
        // would run out.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return false;
}

} // namespace

// Importing takes a folder and loose pictures in one go; the button keeps its own title throughout.
TEST(FilesAndFoldersDialogTest, AFolderAndAFileAreChosenTogether) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("trench-4"));
    QFile file(dir.filePath("sherd.jpg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    FilesAndFoldersDialog panel(QStringLiteral("Import images"), QStringLiteral("Import"));
    panel.setDirectory(dir.path());
    panel.show();
    // Both entries must be there first, since selectAll takes just the rows already loaded.
    ASSERT_TRUE(listed(panel, 2));
    QAbstractItemView* view = shownList(panel);
    view->selectAll();
    QCoreApplication::processEvents();
    QPushButton* button = panel.findChild<QPushButton*>("takeChosen");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Import");
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isDefault());
    button->click();
    EXPECT_EQ(panel.result(), QDialog::Accepted);
    QStringList chosen = panel.chosen();
    // The order of selection is not part of the check; sorted, "sherd.jpg" comes before
    // "trench-4".
    chosen.sort();
    EXPECT_EQ(chosen, (QStringList{dir.filePath("sherd.jpg"), dir.filePath("trench-4")}));
    EXPECT_EQ(QDir(panel.directory()).absolutePath(), QDir(dir.path()).absolutePath())
        << "the folder was taken, not entered";
}

// The panel offers its own button and Cancel, never Qt's "Open" beside them, also once it is shown
// with the import's file types.
TEST(FilesAndFoldersDialogTest, OnlyItsOwnButtonAndCancelAreShown) {
    QTemporaryDir dir;
    FilesAndFoldersDialog panel(QStringLiteral("Import images"), QStringLiteral("Import"));
    panel.setNameFilter(QStringLiteral("Images (*.jpg *.JPG);;All files (*)"));
    panel.setDirectory(dir.path());
    panel.show();
    QCoreApplication::processEvents();
    auto* box = panel.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(box);
    QStringList shown;
    // The box also returns buttons that are hidden, so visibility decides. The '&' that marks a
    // keyboard shortcut is removed before the texts are compared.
    for (QAbstractButton* button : box->buttons())
        if (button->isVisible())
            shown << button->text().remove('&');
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Cancel", "Import"}));
}

// The choice of file types names each type; the import's long list of patterns would not fit its box.
TEST(FilesAndFoldersDialogTest, TheFileTypesShowByName) {
    FilesAndFoldersDialog panel(QStringLiteral("Import images"), QStringLiteral("Import"));
    // The panel is never shown here: setting the filter is enough to fill the box. Each ";;" parts
    // two types, so this string gives two entries, with the patterns in brackets left out of their
    // names.
    panel.setNameFilter(
        QStringLiteral("Images (*.jpg *.JPG *.jpeg *.JPEG *.png *.PNG *.tif *.TIF *.tiff *.TIFF *.heic "
                       "*.HEIC *.dng *.DNG *.cr2 *.CR2 *.nef *.NEF);;All files (*)"));
    auto* types = panel.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_TRUE(types);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i)
        shown << types->itemText(i);
    EXPECT_EQ(shown, (QStringList{"Images", "All files"}));
}
