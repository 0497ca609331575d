#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinUI/Import/ImportOverlay.h"
#include "TessarinUI/Import/ImportProgressCard.h"
#include "TessarinUI/Import/ImportSheetView.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/IconToggle.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/ToolbarControls.h"
#include "TessarinUI/Sidebar/FolderTreeRow.h"
#include "TessarinUI/Sidebar/Sidebar.h"
#include "TessarinUI/Sort/SortToolbar.h"
#include "TessarinUI/Sort/SortView.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/Header.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/MenuBar.h"
#include "TessarinUI/Window/Session.h"
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <mutex>

using namespace tessarin;

namespace {

// Photographs of finds on a grey ground, each its own picture, large enough that the import of a
// dozen of them takes a moment.
QStringList drawFindPhotographs(const QString& folder, int count) {
    QDir().mkpath(folder);
    const QColor clays[] = {QColor("#9C5B3B"), QColor("#B07A4F"), QColor("#7E4A33"), QColor("#C49A6C")};
    QStringList files;
    for (int i = 0; i < count; ++i) {
        QImage picture(1600, 1200, QImage::Format_RGB32);
        picture.fill(QColor(206, 204, 200));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(clays[i % 4]);
        QPolygonF sherd;
        for (int k = 0; k < 7; ++k) {
            const double angle = k * 2 * M_PI / 7 + i * 0.3;
            const double radius = 380 + ((k * 37 + i * 53) % 120);
            sherd << QPointF(800 + radius * std::cos(angle), 600 + radius * 0.8 * std::sin(angle));
        }
        painter.drawPolygon(sherd);
        painter.setBrush(QColor(40, 40, 40));
        painter.drawRect(QRectF(1300, 1040, 200, 24));
        painter.end();
        const QString path = folder + QStringLiteral("/find-%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0'));
        picture.save(path, "JPEG", 92);
        files << path;
    }
    return files;
}

class ImportWindowTest : public ::testing::Test, protected test::WindowFixture {
protected:
    void open(const QStringList& objects = {}) {
        root = pinnedLibrary();
        test::addObjects(root, objects);
        session = std::make_unique<Session>(*defaults, environment);
        ASSERT_NE(session->model(), nullptr) << session->failure().value_or("").toStdString();
        window = std::make_unique<MainWindow>(*session, *defaults, false);
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(model().part<SortModel>().reloaded());
        test::settle();
        ASSERT_TRUE(test::closeGreeting(*window));
    }
    AppModel& model() { return *session->model(); }
    ContentView& content() { return *window->content(); }
    ImportModel& imports() { return model().part<ImportModel>(); }

    // A drag of files from another program onto a widget of the window, dropped or taken away.
    void dragFiles(QWidget* target, const QStringList& files, bool dropThem) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        if (dropThem) {
            QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            EXPECT_TRUE(drop.isAccepted());
        } else {
            QDragLeaveEvent leave;
            QApplication::sendEvent(target, &leave);
        }
        test::settle();
    }

    // The library's import lock: held by the test, it stops a run before the catalogue step of its
    // first file, with the progress card showing that file, until the test lets it go.
    std::recursive_mutex& heldAtFirstFile() { return model().library().importLock(); }
    // Whether a run held at its first file shows so on the progress card.
    bool importHeld() {
        ImportOverlay* overlay = content().importOverlay();
        const auto& progress = imports().importProgress();
        return overlay && overlay->progressCard() && progress &&
               progress->phase == ImportProgress::Phase::importing && progress->current.has_value();
    }

    QString root;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ImportWindowTest, FilesDroppedOnTheWindowAreImportedWithTheSheetAndShowInTheGrid) {
    open({"amphora.jpg"});
    window->activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return window->isActiveWindow(); }, 2000));
    createFolder(model().library().catalog(), "Trench 4", std::nullopt);
    createFolder(model().library().catalog(), "Kiln deposit", std::nullopt);
    model().part<SortModel>().reload();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    const QStringList files = drawFindPhotographs(folder.filePath("Camera"), 12);

    // A drag that only passes over the window opens the sheet and lets it go again.
    dragFiles(&content(), files, false);
    ASSERT_TRUE(content().importOverlay());
    EXPECT_TRUE(imports().importSheet()->dragging);
    ASSERT_TRUE(test::waitUntil([&] { return !content().importOverlay(); }));

    dragFiles(&content(), {folder.filePath("Camera")}, true);
    ImportOverlay* overlay = content().importOverlay();
    ASSERT_TRUE(overlay);
    ImportSheetView* sheet = overlay->sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->fileLine()->text(), "Camera");
    const auto& rows = sheet->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->look().name, "All objects");
    EXPECT_TRUE(rows[0]->look().selected);
    rows[1]->click();
    test::settle();
    sheet = content().importOverlay()->sheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->rows()[1]->look().selected);
    EXPECT_EQ(sheet->rows()[1]->look().name, "Kiln deposit");
    // The footer's hint is shown whole at the window's size, never cut.
    auto* hint = sheet->findChild<QLabel*>("importHint");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(test::waitUntil([&] {
        return hint->width() > 0 && hint->height() >= hint->heightForWidth(hint->width());
    })) << hint->text().toStdString()
        << ": " << hint->height() << " px high";
    const QString sheetShot = test::outputDir("screens") + "/import-sheet.png";
    ASSERT_TRUE(window->grab().save(sheetShot));

    // Return presses Import; the progress card takes the sheet's place. The run is held at its first
    // file while the card is looked at.
    ASSERT_TRUE(QApplication::focusWidget() &&
                content().importOverlay()->isAncestorOf(QApplication::focusWidget()))
        << "the sheet has the keys";
    std::unique_lock held(heldAtFirstFile());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(imports().importSheet());
    ASSERT_TRUE(imports().isImporting());
    ASSERT_TRUE(test::waitUntil([&] { return importHeld(); })) << "the progress card shows the run";
    EXPECT_TRUE(window->grab().save(test::outputDir("screens") + "/import-progress.png"));
    held.unlock();
    ASSERT_TRUE(test::waitUntil([&] { return !imports().isImporting(); }, 60000));
    test::settle();
    EXPECT_FALSE(content().importOverlay());
    EXPECT_EQ(model().part<NoticeModel>().notice(),
              QString("Imported 12 into Kiln deposit. Skipped 0 duplicate(s). Failed 0."));

    ASSERT_TRUE(model().part<SortModel>().reloaded());
    QSet<QString> names;
    for (const ObjectCard& card : model().part<SortModel>().grid().cards)
        names.insert(card.filename);
    for (const QString& file : files)
        EXPECT_TRUE(names.contains(QFileInfo(file).fileName())) << file.toStdString();
}

TEST_F(ImportWindowTest, TheSortToolbarMenuAndSidebarReachTheImport) {
    open();
    const qint64 trench = createFolder(model().library().catalog(), "Trench 4", std::nullopt);
    model().part<SortModel>().reload();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    test::settle();
    std::vector<std::optional<qint64>> pickedFor;
    imports().panels.chooseFiles = [&] {
        pickedFor.push_back(std::nullopt);
        return QStringList();
    };

    auto* sort = dynamic_cast<SortView*>(content().stepView());
    ASSERT_TRUE(sort);
    IconToggle* toggle = sort->toolbar()->importToggle();
    toggle->click();
    test::settle();
    ASSERT_TRUE(content().importOverlay() && content().importOverlay()->sheet());
    EXPECT_TRUE(toggle->isOn());
    toggle->click();
    test::settle();
    EXPECT_TRUE(content().importOverlay()) << "the button never closes the sheet";

    // Keys do not reach the window beneath the card: Tab leaves the sidebar alone.
    const bool sidebarShown = model().part<SidebarModel>().sidebar().sidebarShown;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(content().importOverlay(), &tab);
    test::settle();
    EXPECT_EQ(model().part<SidebarModel>().sidebar().sidebarShown, sidebarShown);

    // A click on the backdrop closes an empty sheet.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(content().importOverlay(), &press);
    QApplication::sendEvent(content().importOverlay(), &release);
    test::settle();
    EXPECT_FALSE(content().importOverlay());

    window->menuBar()->refresh();
    QAction* item = window->menuBar()->item("File", QString::fromUtf8("Import Pictures…"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    item->trigger();
    EXPECT_EQ(pickedFor.size(), 1u);

    ASSERT_EQ(content().sidebar()->folderRows().size(), 1u);
    FolderTreeRow* row = content().sidebar()->folderRows().front();
    std::unique_ptr<QMenu> menu(row->makeMenu(nullptr));
    QStringList titles;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            titles << shownText(action->text());
    EXPECT_TRUE(titles.contains(QString::fromUtf8("Import into “Trench 4”…")));
    EXPECT_TRUE(titles.contains(QString::fromUtf8("Organize on Disk…")));
}

// The header's search field, where a user types while Sort shows.
QLineEdit* searchField(ContentView& content) {
    return content.header()->searchBox()->field();
}

// An import the user started (the file panel accepted) covers the window while it runs; once it is
// done the keys are where they were, with the text and the cursor, and typing goes on there.
TEST_F(ImportWindowTest, TheKeysComeBackToTheirFieldOnceAnImportIsDone) {
    open({"amphora.jpg"});
    QLineEdit* search = searchField(content());
    ASSERT_NE(search, nullptr);
    window->activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return window->isActiveWindow(); }, 2000));
    QTest::mouseClick(search, Qt::LeftButton, Qt::NoModifier, search->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), search);
    QTest::keyClicks(QApplication::focusWidget(), "amph");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    test::settle();

    imports().importURLs(drawFindPhotographs(folder.filePath("Camera"), 3), std::nullopt);
    ASSERT_TRUE(
        test::waitUntil([&] { return !imports().isImporting() && !content().importOverlay(); }, 60000));
    test::settle(80);
    ASSERT_EQ(QApplication::focusWidget(), search) << "the field that had the keys has them again";
    EXPECT_EQ(search->text(), "amph");
    EXPECT_EQ(search->cursorPosition(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "ora");
    EXPECT_EQ(search->text(), "amphora") << "no key typed after the import is lost";
}

// Opens the import sheet with the Sort toolbar's import button; the overlay showing it, or none.
ImportOverlay* openImportSheet(ContentView& content) {
    auto* sort = dynamic_cast<SortView*>(content.stepView());
    if (!sort)
        return nullptr;
    sort->toolbar()->importToggle()->click();
    test::settle();
    ImportOverlay* overlay = content.importOverlay();
    return overlay && overlay->sheet() ? overlay : nullptr;
}

// The title of the place of the import sheet that has the keys; empty when the keys are elsewhere.
QString importSheetKeysOn(ImportOverlay* overlay) {
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (!button || !overlay || !overlay->sheet() || !overlay->sheet()->isAncestorOf(button))
        return {};
    return button->text();
}

bool importSheetNearColor(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// Goes once round the sheet with Tab from the place that has the keys, then once back with
// Shift+Tab, as a user's keys do. Every place is drawn differently while it has the keys: the ring of
// the theme's accent round its edge.
void goRoundTheImportSheet(ImportOverlay* overlay, const QStringList& places, const QColor& accent) {
    ASSERT_EQ(importSheetKeysOn(overlay).toStdString(), places.front().toStdString());
    for (qsizetype at = 1; at <= places.size(); ++at) {
        QWidget* leaving = QApplication::focusWidget();
        const QImage focused = leaving->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        test::settle();
        EXPECT_EQ(importSheetKeysOn(overlay).toStdString(), places[at % places.size()].toStdString())
            << "Tab " << at;
        const QImage unfocused = leaving->grab().toImage();
        const QPoint edge(1, unfocused.height() / 2);
        EXPECT_TRUE(importSheetNearColor(focused.pixelColor(edge), accent))
            << static_cast<QAbstractButton*>(leaving)->text().toStdString() << " shows it has the keys";
        EXPECT_FALSE(importSheetNearColor(unfocused.pixelColor(edge), accent))
            << static_cast<QAbstractButton*>(leaving)->text().toStdString() << " shows it has lost them";
    }
    for (qsizetype at = places.size() - 1; at >= 0; --at) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        test::settle();
        EXPECT_EQ(importSheetKeysOn(overlay).toStdString(), places[at].toStdString())
            << "Shift+Tab to " << at;
    }
}

// Presses Tab until the place with that title has the keys, at most once round.
void tabToImportSheetPlace(ImportOverlay* overlay, const QString& title) {
    for (int press = 0; press < 8 && importSheetKeysOn(overlay) != title; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        test::settle();
    }
    ASSERT_EQ(importSheetKeysOn(overlay).toStdString(), title.toStdString());
}

// The import sheet is used from the keyboard: one of its places has the keys and shows it, Tab and
// Shift+Tab go round the places and the footer's buttons inside the card, Space presses the one with
// the keys, Escape does nothing, and once the sheet is closed the keys go back to the field that had
// them. The collections come and go while the sheet is open.
TEST_F(ImportWindowTest, TheImportSheetIsUsedFromTheKeyboard) {
    open();
    window->activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return window->isActiveWindow(); }, 2000));
    const QColor accent = Theme::named(window->themeName()).accent;
    QLineEdit* search = searchField(content());
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search, Qt::LeftButton, Qt::NoModifier, search->rect().center());
    QTest::keyClicks(QApplication::focusWidget(), "lamp");
    test::settle();

    ImportOverlay* overlay = openImportSheet(content());
    ASSERT_TRUE(overlay);
    const QString watch = QString::fromUtf8("Watch a Folder…");
    ASSERT_NO_FATAL_FAILURE(goRoundTheImportSheet(overlay, {"All objects", watch, "Close"}, accent));

    // Escape is no key of the sheet's: it stays open, the keys where they were.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    test::settle();
    ASSERT_TRUE(content().importOverlay() && content().importOverlay()->sheet()) << "Escape leaves the sheet";
    EXPECT_EQ(importSheetKeysOn(overlay), "All objects");

    // Collections made meanwhile join the sheet; the button with the keys keeps them.
    ASSERT_NO_FATAL_FAILURE(tabToImportSheetPlace(overlay, "Close"));
    createFolder(model().library().catalog(), "Trench 4", std::nullopt);
    createFolder(model().library().catalog(), "Trench 5", std::nullopt);
    model().part<SortModel>().reload();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    test::settle();
    ASSERT_EQ(overlay->sheet()->rows().size(), 3);
    ASSERT_EQ(importSheetKeysOn(overlay), "Close");
    ASSERT_NO_FATAL_FAILURE(
        goRoundTheImportSheet(overlay, {"Close", "All objects", "Trench 4", "Trench 5", watch}, accent));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    test::settle();
    EXPECT_FALSE(content().importOverlay()) << "Space on Close closes the sheet";
    EXPECT_EQ(QApplication::focusWidget(), search);
    QTest::keyClicks(QApplication::focusWidget(), "s");
    EXPECT_EQ(search->text(), "lamps");

    // With files waiting the footer holds Cancel and Import; Space on a place chooses it.
    dragFiles(&content(), drawFindPhotographs(folder.filePath("Camera"), 2), true);
    overlay = content().importOverlay();
    ASSERT_TRUE(overlay && overlay->sheet());
    ASSERT_NO_FATAL_FAILURE(
        goRoundTheImportSheet(overlay, {"All objects", "Trench 4", "Trench 5", "Cancel", "Import"}, accent));
    ASSERT_NO_FATAL_FAILURE(tabToImportSheetPlace(overlay, "Trench 5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    test::settle();
    ASSERT_TRUE(imports().importSheet());
    EXPECT_TRUE(overlay->sheet()->rows()[2]->look().selected) << "Space chose Trench 5";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    test::settle();
    ASSERT_TRUE(imports().importSheet()) << "Escape leaves the files waiting";
    EXPECT_FALSE(imports().isImporting());
    ASSERT_NO_FATAL_FAILURE(tabToImportSheetPlace(overlay, "Cancel"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    test::settle();
    EXPECT_FALSE(imports().importSheet()) << "Space on Cancel closes the sheet";
    EXPECT_FALSE(imports().isImporting()) << "and imports nothing";
}

// Return on the import sheet presses Import while files wait, whichever place has the keys, and
// imports them into the place chosen; with no files waiting it does nothing: the sheet stays open,
// no file panel opens and the keys stay where they are.
TEST_F(ImportWindowTest, ReturnOnTheImportSheetImportsOnlyTheFilesWaiting) {
    open();
    const qint64 trench = createFolder(model().library().catalog(), "Trench 4", std::nullopt);
    model().part<SortModel>().reload();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    window->activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return window->isActiveWindow(); }, 2000));
    int panels = 0;
    imports().panels.chooseFiles = [&] {
        ++panels;
        return QStringList();
    };
    QLineEdit* search = searchField(content());
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search, Qt::LeftButton, Qt::NoModifier, search->rect().center());
    test::settle();

    ImportOverlay* overlay = openImportSheet(content());
    ASSERT_TRUE(overlay);
    for (const char* place : {"All objects", "Trench 4", "Close"}) {
        ASSERT_NO_FATAL_FAILURE(tabToImportSheetPlace(overlay, place));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        test::settle();
        ASSERT_TRUE(content().importOverlay() && content().importOverlay()->sheet()) << place;
        EXPECT_FALSE(imports().isImporting()) << place;
        EXPECT_EQ(panels, 0) << place << ": Return opened the file panel";
        EXPECT_EQ(importSheetKeysOn(overlay).toStdString(), place);
    }

    dragFiles(&content(), drawFindPhotographs(folder.filePath("Camera"), 2), true);
    overlay = content().importOverlay();
    ASSERT_TRUE(overlay && overlay->sheet());
    ASSERT_NO_FATAL_FAILURE(tabToImportSheetPlace(overlay, "Trench 4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    test::settle();
    ASSERT_NO_FATAL_FAILURE(tabToImportSheetPlace(overlay, "Cancel"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    test::settle();
    EXPECT_FALSE(imports().importSheet()) << "Return presses Import, not the button with the keys";
    ASSERT_TRUE(
        test::waitUntil([&] { return !imports().isImporting() && !content().importOverlay(); }, 60000));
    EXPECT_EQ(panels, 0);
    int inTrench = -1;
    for (const FolderSummary& each : folders(model().library().catalog()))
        if (each.id == trench)
            inTrench = each.objectCount;
    EXPECT_EQ(inTrench, 2) << "the files went into the place chosen";
    EXPECT_EQ(QApplication::focusWidget(), search) << "the keys go back to the field";
}

} // namespace

// The import card can come up over an open sheet (a watched folder, a drop): both show a Cancel,
// and Escape must stop the import rather than be held by both and do nothing.
TEST_F(ImportWindowTest, EscapeStopsAnImportThatRunsOverAnOpenSheet) {
    open({"amphora.jpg", "lamp.jpg"});
    std::vector<qint64> ids;
    for (const ObjectCard& card : model().part<SortModel>().grid().cards)
        ids.push_back(card.id);
    model().part<WindowState>().setBatchMetadataIDs(ids);
    test::settle();
    ASSERT_TRUE(content().isLightboxOpen());
    std::unique_lock held(heldAtFirstFile());
    imports().importURLs(drawFindPhotographs(folder.filePath("Camera"), 3), std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return importHeld(); }));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Escape);
    EXPECT_TRUE(imports().importStopping()) << "Escape asked the import to stop";
    EXPECT_TRUE(model().part<WindowState>().batchMetadataIDs().has_value()) << "the sheet beneath stays";
    held.unlock();
    ASSERT_TRUE(test::waitUntil([&] { return !imports().isImporting(); }, 60000));
    EXPECT_TRUE(model().part<NoticeModel>().notice().value_or(QString()).startsWith("Import cancelled after"))
        << model().part<NoticeModel>().notice().value_or(QString()).toStdString();
}
