// The Record tab's location line follows the object's place when the place is moved or renamed.
#include "WindowTestSupport.h"

#include "TessarinCatalog/Capture/CaptureServerTypes.h"
#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/PlaceEdits.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Record/PanelReadingLane.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/RecordTab/RecordTab.h"
#include "TessarinUI/Window/ContentView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>

using namespace tessarin;

namespace {

// Opens a window on a library where Room 1 holds Shelf A and Shelf B, and Box 3 stands on Shelf A.
// The Record tab is left open on the first object, which lies in the box; the second object has no
// place.
class RecordTabLocation : public ::testing::Test, protected test::WindowFixture {
protected:
    void SetUp() override {
        root = pinnedLibrary();
        ids = test::addObjects(root, {"sherd.jpg", "lamp.jpg"});
        {
            // The inner block closes this handle on the library before the window is shown.
            auto library = TessarinLibrary::open(root, false);
            const Catalog& catalog = library->catalog();
            setEnabledProcedures(catalog, {QStringLiteral("location")});
            room = addPlace(catalog, "Room 1", std::nullopt);
            shelfA = addPlace(catalog, "Shelf A", room);
            shelfB = addPlace(catalog, "Shelf B", room);
            box = addPlace(catalog, "Box 3", shelfA);
            moveObjects(catalog, {ids[0]}, box, std::nullopt, std::nullopt, "2024-05-01", std::nullopt);
        }
        // Stored as unfolded before the window exists, because a folded collection management
        // section is not built and there would be no location line to find.
        defaults->setValue(RecordTab::collectionManagementKey(), true);
        // A fatal failure inside the helper returns from the helper alone; the wrapper makes it
        // stop the set-up too.
        ASSERT_NO_FATAL_FAILURE(showWindow(session, window, QSize(1280, 900)));
        model().part<SortModel>().setOpenObject(ids[0]);
        model().part<WindowState>().setStep(Step::edit);
        model().part<EditModel>().setEditTab(EditTab::record);
        // The tab makes its sections from a read that comes back in a later turn, so the line is
        // not there at once.
        ASSERT_TRUE(test::waitUntil([&] { return locationValue() != nullptr; }));
    }

    AppModel& model() { return *session->model(); }

    // The value beside the "Location" label of the shown Record tab.
    QLabel* locationValue() {
        // Another step's view makes the cast null. The function then answers null instead of
        // failing, which lets a test poll it until the tab is there.
        auto* edit = dynamic_cast<EditView*>(window->content()->stepView());
        RecordTab* tab = edit ? edit->findChild<RecordTab*>() : nullptr;
        if (!tab)
            return nullptr;
        // The value has no name to look it up by, so it is found as the first other label under
        // the parent of the visible "Location" label.
        for (QLabel* label : tab->findChildren<QLabel*>())
            if (label->text() == QLatin1String("Location") && label->isVisibleTo(window.get()))
                for (QLabel* value : label->parentWidget()->findChildren<QLabel*>())
                    if (value != label)
                        return value;
        return nullptr;
    }

    // A write to the other object, which the open tab did not ask about.
    void writeElsewhere(const QString& title) {
        setMetadata(model().library().catalog(), ids[1], QStringLiteral("title"), title);
        // The write above goes straight to the catalogue; the announcement is what tells the open
        // views of it.
        model().part<CatalogChanges>().announce({{ids[1]}, Change::record});
    }

    QString root;
    std::vector<qint64> ids;
    qint64 room = 0, shelfA = 0, shelfB = 0, box = 0;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(RecordTabLocation, TheLineFollowsABoxMovedToAnotherShelfAndAShelfRenamed) {
    ASSERT_TRUE(test::waitUntil([&] {
        return locationValue()->text().startsWith("Room 1 · Shelf A · Box 3");
    })) << locationValue()->text().toStdString();
    // The pointer turns null when the label is destroyed. The waits below therefore pass only if
    // the same label took the new text, not if the section was built again.
    const QPointer<QLabel> value = locationValue();

    // These writes before and after the move name just the other object. The open tab has to pick
    // its own change out of the run of announcements and must not lose it to a later one.
    writeElsewhere("Lamp");
    // The payload is the drag prefix followed by the place's id. The box is moved, not the object
    // in it, so the line has to follow a change further up its path.
    model().part<PlacesModel>().dropOnPlace(PlacesModel::placeDragPrefix + QString::number(box), shelfB);
    writeElsewhere("Lamp with nozzle");
    EXPECT_TRUE(test::waitUntil([&] {
        return value && value->text().startsWith("Room 1 · Shelf B · Box 3");
    })) << (value ? value->text().toStdString() : "the line was made anew");

    model().part<PlacesModel>().renamePlace(shelfB, "Shelf C");
    writeElsewhere("Lamp, broken");
    EXPECT_TRUE(test::waitUntil([&] {
        return value && value->text().startsWith("Room 1 · Shelf C · Box 3");
    })) << (value ? value->text().toStdString() : "the line was made anew");
    // The path is also stored as text on the object, so renaming a shelf has to rewrite it for
    // objects that lie deeper down.
    EXPECT_EQ(metadataValues(model().library().catalog(), ids[0]).at("internal_location"),
              "Room 1 · Shelf C · Box 3");

    // Opened again, the tab reads the place as it stands.
    model().part<SortModel>().setOpenObject(ids[1]);
    ASSERT_TRUE(test::waitUntil([&] { return locationValue() == nullptr; }))
        << "the other object has no place";
    model().part<SortModel>().setOpenObject(ids[0]);
    EXPECT_TRUE(test::waitUntil(
        [&] { return locationValue() && locationValue()->text().startsWith("Room 1 · Shelf C · Box 3"); }));
}

// The phone's move reaches the window after the capture service wrote it: the open tab follows it.
TEST_F(RecordTabLocation, TheLineFollowsAMoveThePhoneMade) {
    ASSERT_TRUE(test::waitUntil([&] {
        return locationValue()->text().startsWith("Room 1 · Shelf A · Box 3");
    })) << locationValue()->text().toStdString();
    const QPointer<QLabel> value = locationValue();

    PlaceActionMessage move;
    move.kind = PlaceActionMessage::Kind::move;
    move.objects = {ids[0], ids[1]};
    move.toPlace = shelfB;
    move.by = QStringLiteral("Ada");
    // Written to the catalogue first and handed to the capture model second, the order in which a
    // move from the phone arrives.
    moveObjects(model().library().catalog(), move.objects, shelfB, move.by, std::nullopt, "2024-06-01",
                std::nullopt);
    model().part<CaptureModel>().handleCapture(Capture::Events::PlaceAction{move, {}, "P1"});
    writeElsewhere("Lamp");
    // The path ends at the shelf: this move took the object out of the box and put it on Shelf B
    // itself.
    EXPECT_TRUE(test::waitUntil([&] { return value && value->text().startsWith("Room 1 · Shelf B"); }))
        << (value ? value->text().toStdString() : "the line was made anew");
}

// The section reads what it shows on the window's thread as soon as the record changed: it does not
// wait for the lane that reads the rest of the tab.
TEST_F(RecordTabLocation, TheSectionReadsAtOnceWhileTheReadingLaneIsBusy) {
    ASSERT_TRUE(test::waitUntil([&] {
        return locationValue()->text().startsWith("Room 1 · Shelf A · Box 3");
    })) << locationValue()->text().toStdString();
    const QPointer<QLabel> value = locationValue();
    // The job releases the first once it runs and then waits on the second. The limit of 30
    // seconds keeps a failed test from hanging.
    QSemaphore busy, letGo;
    panelReadingLane().start([&] {
        busy.release();
        letGo.tryAcquire(1, 30000);
    });
    // The job uses both semaphores by reference. Declared after them, the guard runs before they
    // are destroyed, also when an assertion leaves early, and waits until the job has ended.
    const auto free = qScopeGuard([&] {
        letGo.release();
        panelReadingLane().waitForDone();
    });
    // Without this wait the move could be announced while the lane is still free, and the test
    // would prove nothing.
    ASSERT_TRUE(busy.tryAcquire(1, 30000));

    moveObjects(model().library().catalog(), {ids[0]}, shelfB, std::nullopt, std::nullopt, "2024-06-01",
                std::nullopt);
    model().part<CatalogChanges>().announce({{ids[0]}, Change::record});
    // Two seconds is far less than the lane stays blocked, so a line that changes in time was not
    // read through it.
    EXPECT_TRUE(test::waitUntil([&] { return value && value->text().startsWith("Room 1 · Shelf B"); }, 2000))
        << (value ? value->text().toStdString() : "the line was made anew");
}
