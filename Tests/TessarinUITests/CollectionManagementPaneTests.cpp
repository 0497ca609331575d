/*
 * Tests the settings pane with its switch for each procedure and its field for the storage levels.
 * The pane fills itself from a read on another thread, so a test waits for that read before it
 * touches anything. Changes made through the pane are checked in the catalogue and on the screen,
 * and where the display may follow later, eventually() polls for it.
 */
#include "ModelFixture.h"

#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Places/PlaceSharingModel.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Settings/CollectionManagementPane.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace tessarin;

namespace {

TEST(CollectionManagementText, ExampleAndSearchHint) {
    using C = CollectionManagementSettings;
    // The example words go by position: Main, 7, 3, 1. It stops after four levels, so Tray is left
    // out here, and shorter lists use just the first words.
    const std::vector<QString> five{"Building", "Aisle", "Shelf", "Box", "Tray"};
    EXPECT_EQ(C::example(five), QString::fromUtf8("“Building Main · Aisle 7 · Shelf 3 · Box 1”"));
    EXPECT_EQ(C::example({"Room", "Shelf", "Box"}), QString::fromUtf8("“Room Main · Shelf 7 · Box 3”"));
    EXPECT_EQ(C::example({"Cabinet"}), QString::fromUtf8("“Cabinet Main”"));
    EXPECT_EQ(C::example({}), "the place's own name");
    // The hint takes Shelf, the second level, when there are three, and falls back to the only
    // level when there is one. The name is put in lower case after the slash.
    EXPECT_TRUE(
        C::searchHint({"Room", "Shelf", "Box"}).contains(" — /shelf 4 finds everything on shelf 4, "));
    EXPECT_TRUE(C::searchHint({"Cabinet"}).contains("/cabinet 4"));
    EXPECT_TRUE(C::searchHint({}).isEmpty());
}

class CollectionManagementPaneTest : public ModelTest {
protected:
    void SetUp() override { makeModel(); }
    // Asks the catalogue, not the switches, so a test can tell what was stored from what is shown.
    std::vector<QString> enabledIds() {
        std::vector<QString> ids;
        for (const Procedure& p : enabledProcedures(catalog()))
            ids.push_back(p.id);
        return ids;
    }
    // The pane reads the catalogue off the window's thread; the levels it shows tell the read is in.
    static void waitForTheRead(const CollectionManagementSettings& pane) {
        // An empty field can stand for "not read yet" because an empty list of levels is shown as
        // the standard ones.
        ASSERT_TRUE(eventually([&] { return !pane.levelsField()->text().isEmpty(); }));
    }
};

TEST_F(CollectionManagementPaneTest, SwitchingOneOffStoresTheOthersInOrder) {
    CollectionManagementSettings pane(*model, Theme::light());
    waitForTheRead(pane);
    ASSERT_EQ(pane.procedureSwitches().size(), Procedures::all().size());
    // With nothing stored, each procedure is in use and free to change.
    for (CheckBox* toggle : pane.procedureSwitches())
        EXPECT_TRUE(toggle->isChecked() && toggle->isEnabled());
    const QString second = Procedures::all()[1].id;
    pane.setProcedure(second, false);
    std::vector<QString> expected;
    for (const Procedure& p : Procedures::all())
        if (p.id != second)
            expected.push_back(p.id);
    // The choice is already stored when setProcedure() returns, so this needs no waiting, whereas
    // the switch is polled for. The comparison covers the order too: the list is the standard one
    // with the second entry taken out.
    EXPECT_EQ(enabledIds(), expected);
    EXPECT_TRUE(eventually([&] { return !pane.procedureSwitches()[1]->isChecked(); }));
}

// A switch that could not be stored says so with the cause, and shows what is stored.
TEST_F(CollectionManagementPaneTest, ASwitchThatIsNotStoredSaysWhy) {
    CollectionManagementSettings pane(*model, Theme::light());
    waitForTheRead(pane);
    // Refuses both INSERT and UPDATE, so the save fails whichever of them it uses. The triggers
    // come after the pane's read, and their message is the cause the notice has to pass on.
    catalog().writer().write([](Connection& db) {
        for (const char* when : {"INSERT", "UPDATE"})
            db.execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON library_settings "
                                      "BEGIN SELECT RAISE(ABORT, 'the settings are locked'); END")
                           .arg(QLatin1String(when)));
    });
    pane.setProcedure(Procedures::all()[1].id, false);
    // An absent failure becomes an empty string, which fails the checks below instead of throwing.
    const QString failure = model->part<NoticeModel>().failure().value_or(QString());
    EXPECT_TRUE(failure.startsWith("The procedures were not saved: ")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("the settings are locked")) << failure.toStdString();
    EXPECT_TRUE(pane.procedureSwitches()[1]->isChecked());
}

TEST_F(CollectionManagementPaneTest, OrganisationLimitsProceduresAndLocksLevels) {
    const QString allowed = Procedures::all()[0].id;
    // Set before the pane is built, so that its first read already finds the organisation's
    // choice: one procedure allowed and two fixed levels.
    setOrganisationCollectionManagement(catalog(), std::vector<QString>{allowed},
                                        std::vector<QString>{"Depot", "Rack"});
    CollectionManagementSettings pane(*model, Theme::light());
    waitForTheRead(pane);
    EXPECT_TRUE(pane.procedureSwitches()[0]->isEnabled());
    EXPECT_FALSE(pane.procedureSwitches()[1]->isEnabled());
    EXPECT_FALSE(pane.procedureSwitches()[1]->isChecked());
    bool saysNotUsed = false;
    for (QLabel* label : pane.findChildren<QLabel*>())
        saysNotUsed |= label->text() == "Not used by your organisation.";
    EXPECT_TRUE(saysNotUsed);
    EXPECT_FALSE(pane.levelsField()->isEnabled());
    // The same two levels appear in two forms: joined by semicolons in the field, as a user would
    // type them, and by arrows in the label that shows how a place reads.
    EXPECT_EQ(pane.levelsField()->text(), "Depot; Rack");
    EXPECT_EQ(pane.findChild<QLabel*>("storeReads")->text(), QString::fromUtf8("Depot › Rack"));
}

TEST_F(CollectionManagementPaneTest, ReturnSavesTheLevelsNormalised) {
    CollectionManagementSettings pane(*model, Theme::light());
    waitForTheRead(pane);
    EXPECT_EQ(pane.levelsField()->text(), "Room; Shelf; Box");
    // Commas and semicolons both separate levels, blanks around a name are dropped, and so is the
    // empty part between the last two semicolons. That leaves Building, Aisle and Shelf.
    pane.levelsField()->setText(" Building ,Aisle ;  ; Shelf ");
    // Emits the signal directly, so saving needs neither a visible window nor the keyboard focus.
    emit pane.levelsField()->returnPressed();
    ASSERT_TRUE(eventually([&] { return pane.levelsField()->text() == "Building; Aisle; Shelf"; }))
        << pane.levelsField()->text().toStdString();
    EXPECT_EQ(storageLevels(catalog()).levels, (std::vector<QString>{"Building", "Aisle", "Shelf"}));

    pane.levelsField()->setText("");
    emit pane.levelsField()->returnPressed();
    ASSERT_TRUE(eventually([&] { return pane.levelsField()->text() == "Room; Shelf; Box"; }))
        << "an empty list gives the standard levels back";
}

TEST_F(CollectionManagementPaneTest, LevelsBeingTypedStayWhileTheStoreMapsSharingChanges) {
    CollectionManagementSettings pane(*model, Theme::light());
    waitForTheRead(pane);
    pane.show();
    pane.activateWindow();
    // Focus is granted only in an active window and may come late, so the test waits for it before
    // it sends keys.
    pane.levelsField()->setFocus();
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == pane.levelsField(); }));
    // Moves the cursor behind the last level first, so the typed text is added at the end wherever
    // the focus had put the cursor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "; Tray");
    // The sharing of the map is sent or taken in in the background, not by the user.
    emit model->part<PlaceSharingModel>().changed(PlaceSharingModel::Field::placeMapSending);
    // A check of the organisation's schema starts and ends without installing anything.
    emit model->part<RecordThemes>().changed(RecordThemes::Field::schemaChecking);
    // The second round picks up events that were posted while the first was being handled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Return was not pressed, so Tray exists in the field alone. Filling the field from the
    // catalogue again would take it away, and putting a new field in its place would lose the
    // focus checked next.
    EXPECT_EQ(pane.levelsField()->text(), "Room; Shelf; Box; Tray");
    EXPECT_EQ(QApplication::focusWidget(), pane.levelsField());
    EXPECT_EQ(pane.levelsField()->cursorPosition(), pane.levelsField()->text().size());
}

} // namespace
