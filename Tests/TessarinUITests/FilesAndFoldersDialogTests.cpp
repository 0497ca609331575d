#include "TessarinUI/Kit/FilesAndFoldersDialog.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

QAbstractItemView* shownList(const QFileDialog& panel) {
    for (QAbstractItemView* view : panel.findChildren<QAbstractItemView*>())
        if (view->isVisible() && qobject_cast<QFileSystemModel*>(view->model()))
            return view;
    return nullptr;
}

bool listed(const QFileDialog& panel, int rows) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        QAbstractItemView* view = shownList(panel);
        if (view && view->model()->rowCount(view->rootIndex()) >= rows)
            return true;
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
    chosen.sort();
    EXPECT_EQ(chosen, (QStringList{dir.filePath("sherd.jpg"), dir.filePath("trench-4")}));
    EXPECT_EQ(QDir(panel.directory()).absolutePath(), QDir(dir.path()).absolutePath())
        << "the folder was taken, not entered";
}
