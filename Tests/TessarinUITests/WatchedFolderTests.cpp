/*
 * Tests the folder whose new pictures are imported by themselves, from the file landing in it to
 * the object, the collection and the notice. A watch has a switch, a folder and an optional target
 * collection; these are kept as JSON in the defaults and read back when watching starts. Reported
 * files are imported in batches, one at a time, and files reported meanwhile wait for the next
 * batch. Imports and catalogue reads finish later, so the tests wait on a condition before they
 * look. The last part covers the settings sheet, which shows the watch's settings and writes the
 * user's changes to them.
 */
#include "ModelFixture.h"
#include "TessarinUI/Import/ImportSheetView.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/Import/WatchedFolder.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/WatchSettingsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>

using namespace tessarin;

namespace {

// The watched folder lies inside the test's own folder and exists before a model is made, so a
// watch set on it can start at once.
class WatchedFolderTest : public ModelTest {
protected:
    QString watched = folder.filePath("Camera drop");

    void SetUp() override { QDir().mkpath(watched); }

    // A small drawn photograph, written elsewhere and moved in whole, as a camera tool leaves it.
    void dropPicture(const QString& name, const QColor& color) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(color);
        // The picture is saved next to the watched folder and not in it, so a watch that is on
        // sees the finished file appear and not one still being written.
        const QString staging = folder.filePath(name);
        ASSERT_TRUE(image.save(staging));
        ASSERT_TRUE(QFile::rename(staging, watched + "/" + name));
    }

    // Objects in the trash are left out of the count.
    qint64 liveObjects() { return value("SELECT count(*) FROM objects WHERE deleted_at IS NULL").toInt(); }
};

TEST_F(WatchedFolderTest, APictureDroppedIntoTheFolderIsImportedIntoTheChosenCollection) {
    // The first collection in the table gets id 1, which the watch names as its target below.
    sql("INSERT INTO folders (name) VALUES ('Field photos')");
    // This file is there before the watch starts. If it were imported too, the counts of 1 and 3
    // further down would not be met.
    QImage(64, 64, QImage::Format_RGB32).save(watched + "/there-before.png");
    AppModel& app = makeModel();
    auto& watch = app.part<WatchedFolder>();
    watch.setWatch({true, watched, 1});
    ASSERT_TRUE(watch.isWatching());

    dropPicture("sherd-01.png", QColor("#8c5a3c"));
    // The object's row alone is not enough to wait for: the notice and the collection belong to
    // the same batch, so the batch must be over as well.
    ASSERT_TRUE(eventually([&] { return liveObjects() == 1 && !watch.importing(); }));
    EXPECT_EQ(app.part<NoticeModel>().notice(), QString("Imported sherd-01.png from the watched folder"));
    EXPECT_EQ(value("SELECT filename FROM objects").toText(), "sherd-01.png");
    EXPECT_EQ(value("SELECT count(*) FROM folder_members WHERE folder_id = 1").toInt(), 1);

    // Two more in one go are one batch, counted; the picture already there stays alone.
    dropPicture("sherd-02.png", QColor("#3c6e8c"));
    dropPicture("sherd-03.png", QColor("#6e8c3c"));
    ASSERT_TRUE(eventually([&] { return liveObjects() == 3 && !watch.importing(); }));
    // Just the ending is compared, which fits the wording with a count as well as the one with a
    // file name.
    EXPECT_TRUE(app.part<NoticeModel>().notice()->endsWith(" from the watched folder"));

    // Switched off, nothing more is imported.
    watch.setWatch({false, watched, 1});
    EXPECT_FALSE(watch.isWatching());
    dropPicture("sherd-04.png", QColor("#8c3c6e"));
    // That nothing happens cannot be waited for as a condition, so the event loop runs for 2.5
    // seconds, time in which a late report would still be handled.
    const auto later = [&] {
        QElapsedTimer clock;
        clock.start();
        return eventually([&] { return clock.elapsed() > 2500; });
    };
    ASSERT_TRUE(later());
    EXPECT_EQ(liveObjects(), 3);
}

// Files reported while a batch imports form the next batch, and each batch's messages count that
// batch alone: three files one after another give a batch of the first and a batch of the other two
// (the second reported twice is queued once); a batch of one unreadable file says so and leaves the
// notice, and a later batch of two, one of them unreadable, counts its own.
TEST_F(WatchedFolderTest, EachBatchIsCountedOnItsOwn) {
    AppModel& app = makeModel();
    // The watch is never switched on here. Files are reported by hand through importWatched, which
    // fixes the order and the batches.
    auto& watch = app.part<WatchedFolder>();
    NoticeModel& notices = app.part<NoticeModel>();
    QStringList shown;
    QObject::connect(&notices, &NoticeModel::changed, [&](NoticeModel::Field field) {
        // The signal also comes for other fields and when a notice is cleared; neither is a
        // message shown to the user.
        if (field == NoticeModel::Field::notice && notices.notice())
            shown << *notices.notice();
    });
    const auto report = [&](const QString& name) { watch.importWatched(watched + "/" + name); };
    const auto dropUnreadable = [&](const QString& name) {
        QFile file(watched + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    };

    // All three files are in place before the first report, so no batch meets a missing one.
    dropPicture("sherd-01.png", QColor("#8c5a3c"));
    dropPicture("sherd-02.png", QColor("#3c6e8c"));
    dropPicture("sherd-03.png", QColor("#6e8c3c"));
    report("sherd-01.png");
    // The first report starts its import at once. Without this the next reports could join the
    // first batch and the expected messages would differ.
    ASSERT_TRUE(watch.importing());
    report("sherd-02.png");
    report("sherd-02.png");
    report("sherd-03.png");
    ASSERT_TRUE(eventually([&] { return liveObjects() == 3 && !watch.importing(); }));
    // One file is named, several are counted. The repeated report of the second file adds nothing,
    // so the second batch counts 2 and not 3.
    EXPECT_EQ(shown, (QStringList{"Imported sherd-01.png from the watched folder",
                                  "Imported 2 from the watched folder"}))
        << shown.join(" | ").toStdString();

    dropUnreadable("broken-1.png");
    dropUnreadable("broken-2.png");
    dropPicture("sherd-04.png", QColor("#8c3c6e"));
    // The first broken file is a batch of its own; the second one and the good picture wait and
    // form the next batch.
    report("broken-1.png");
    report("broken-2.png");
    report("sherd-04.png");
    ASSERT_TRUE(eventually([&] { return liveObjects() == 4 && !watch.importing(); }));
    EXPECT_EQ(shown,
              (QStringList{"Imported sherd-01.png from the watched folder",
                           "Imported 2 from the watched folder", "Imported 1 from the watched folder"}))
        << "the batch of one unreadable file leaves the notice as it was: "
        << shown.join(" | ").toStdString();
    // Two files were unreadable in all, but the message says 1 because the last batch had one of
    // them.
    EXPECT_EQ(notices.failure().value_or("").toStdString(), "From the watched folder: 1 could not be read.");
}

TEST_F(WatchedFolderTest, ACollectionDeletedSinceItWasChosenIsSaidAndLetGo) {
    AppModel& app = makeModel();
    auto& watch = app.part<WatchedFolder>();
    // No collection has the id 99, as when the chosen one was deleted while the watch still named
    // it.
    watch.setWatch({true, watched, 99});
    dropPicture("sherd-01.png", QColor("#8c5a3c"));
    // The missing collection does not stop the import itself; the object arrives and a failure
    // tells what was left undone.
    ASSERT_TRUE(eventually([&] { return liveObjects() == 1 && !watch.importing(); }));
    ASSERT_TRUE(app.part<NoticeModel>().failure());
    EXPECT_TRUE(app.part<NoticeModel>().failure()->startsWith("The imported objects were not added to "))
        << app.part<NoticeModel>().failure()->toStdString();

    // A finished read is needed before a collection can be called gone rather than not read yet.
    app.part<SortModel>().reload();
    ASSERT_TRUE(eventually([&] { return app.part<SortModel>().reloaded(); }));
    WatchSettingsView sheet(app, ViewEnv{}, LightboxClose{});
    EXPECT_EQ(sheet.targetPicker()->currentIndex(), 0);
    EXPECT_EQ(watch.watch().targetFolderID, std::nullopt) << "the settings say what the picker shows";
}

// The sheet opened before a read has brought the chosen collection shows no choice for it and
// leaves the setting alone; it shows the collection once the read brings it. A collection deleted
// later is let go by the watch itself, on the read that no longer finds it.
TEST_F(WatchedFolderTest, TheSheetFollowsTheCollectionsAsTheyArriveAndNeverWritesTheChoiceItself) {
    AppModel& app = makeModel();
    app.part<SortModel>().reload();
    ASSERT_TRUE(eventually([&] { return app.part<SortModel>().reloaded(); }));
    // Made since the grid was read, as another window or the assistant makes one.
    sql("INSERT INTO folders (name) VALUES ('Field photos')");
    auto& watch = app.part<WatchedFolder>();
    // The watch stays off, so that nothing but the stored choice of collection is at play.
    watch.setWatch({false, watched, 1});
    WatchSettingsView sheet(app, ViewEnv{}, LightboxClose{});
    // Anything the sheet puts off until the event loop runs has its chance here to change the
    // setting, before the setting is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.watch().targetFolderID, 1) << "a collection not read yet is not a deleted one";
    // The stored copy is checked beside the live one, as a wrong write would otherwise show up at
    // the next start.
    EXPECT_EQ(WatchSettings::fromJson(defaults.value("tessarin.watch").toByteArray())->targetFolderID, 1);
    EXPECT_EQ(sheet.targetPicker()->currentIndex(), -1) << "no choice is shown for what is not known yet";

    app.part<SortModel>().reload();
    ASSERT_TRUE(eventually([&] { return app.part<SortModel>().reloaded(); }));
    // The two entries are the one for all objects, at index 0, and the collection.
    ASSERT_TRUE(eventually([&] { return sheet.targetPicker()->count() == 2; })) << "the collections arrive";
    EXPECT_EQ(sheet.targetPicker()->currentText(), "Field photos");
    EXPECT_EQ(watch.watch().targetFolderID, 1);

    deleteCollection(app, 1);
    // The choice is let go when the next read lacks the collection, so this has to be waited for.
    ASSERT_TRUE(eventually([&] { return !watch.watch().targetFolderID.has_value(); }))
        << "the read without the collection lets it go";
    EXPECT_EQ(WatchSettings::fromJson(defaults.value("tessarin.watch").toByteArray())->targetFolderID,
              std::nullopt);
    ASSERT_TRUE(eventually([&] { return sheet.targetPicker()->count() == 1; }));
    EXPECT_EQ(sheet.targetPicker()->currentIndex(), 0) << "new files go into all objects, as the picker says";
}

TEST_F(WatchedFolderTest, TheSettingsAreStoredAndReadBackAtStartUp) {
    AppModel& first = makeModel();
    // Setting the watch stores it right away; nothing has to be closed or saved for the next model
    // to find it.
    first.part<WatchedFolder>().setWatch({true, watched, std::nullopt});
    const QByteArray stored = defaults.value("tessarin.watch").toByteArray();
    EXPECT_EQ(WatchSettings::fromJson(stored), (WatchSettings{true, watched, std::nullopt}));

    AppModel& second = makeModel();
    // Making a model does not start the watch. The stored settings take effect with startWatching.
    EXPECT_FALSE(second.part<WatchedFolder>().isWatching());
    second.part<WatchedFolder>().startWatching();
    EXPECT_EQ(second.part<WatchedFolder>().watch(), (WatchSettings{true, watched, std::nullopt}));
    EXPECT_TRUE(second.part<WatchedFolder>().isWatching());

    // Data that does not decode is ignored; a folder that is gone is no watch and no message.
    defaults.setValue("tessarin.watch", QByteArray(R"({"path": "/somewhere"})"));
    // The stored text has a path but no "enabled", so it is refused as a whole and the defaults
    // stand.
    AppModel& third = makeModel();
    third.part<WatchedFolder>().startWatching();
    EXPECT_EQ(third.part<WatchedFolder>().watch(), WatchSettings{});
    third.part<WatchedFolder>().setWatch({true, folder.filePath("gone"), std::nullopt});
    EXPECT_FALSE(third.part<WatchedFolder>().isWatching());
    EXPECT_FALSE(third.part<NoticeModel>().failure().has_value());
}

TEST(WatchSettingsJson, DecodesAsStoredAndRefusesWhatIsNotASettingsRecord) {
    struct Case {
        QByteArray json;
        std::optional<WatchSettings> expected;
    };
    // The switch must be present and a true or false value; a path or target may be absent or
    // null, and unknown keys are passed over. A target that is not a whole number within range
    // refuses the whole record instead of dropping just the target. The case 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, so the id has to be read as an integer to come back
    // unchanged.
    const std::vector<Case> cases{
        {R"({"enabled": true})", WatchSettings{true, std::nullopt, std::nullopt}},
        {R"({"path": "/p"})", std::nullopt},
        {R"({"enabled": false, "path": null, "targetFolderID": 7, "other": 1})",
         WatchSettings{false, std::nullopt, 7}},
        {R"({"enabled": "yes"})", std::nullopt},
        {R"({"enabled": true, "targetFolderID": 7.5})", std::nullopt},
        {R"({"enabled": true, "targetFolderID": "7"})", std::nullopt},
        {R"({"enabled": true, "targetFolderID": 1e300})", std::nullopt},
        {R"({"enabled": true, "targetFolderID": 9007199254740993})",
         WatchSettings{true, std::nullopt, 9007199254740993}},
        {"not json", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WatchSettings::fromJson(c.json), c.expected) << c.json.toStdString();
    EXPECT_EQ(WatchSettings{}.toJson(), R"({"enabled":false})") << "absent keys are not written";
    const WatchSettings full{true, "/data/drop", 12};
    EXPECT_EQ(WatchSettings::fromJson(full.toJson()), full);
}

TEST_F(WatchedFolderTest, TheSheetIsReachedFromTheImportSheetAndWritesEveryChangeAtOnce) {
    sql("INSERT INTO folders (name) VALUES ('Field photos')");
    AppModel& app = makeModel();
    app.part<SortModel>().reload();
    ASSERT_TRUE(eventually([&] { return app.part<SortModel>().reloaded(); }));
    // The import sheet's state is set directly, and the view built from it is gone again before
    // the settings sheet is made.
    app.part<ImportModel>().setImportSheet(ImportSheet{});
    {
        ImportSheetView importSheet(app, ViewEnv{});
        importSheet.button(QString::fromUtf8("Watch a Folder…"))->click();
    }
    ASSERT_TRUE(app.part<WindowState>().watchSettingsOpen());

    WatchSettingsView sheet(app, ViewEnv{}, LightboxClose{});
    EXPECT_EQ(sheet.folderLabel()->text(), "No folder chosen");
    EXPECT_EQ(sheet.targetPicker()->count(), 2);
    // The folder question is replaced by a fixed answer, since a real dialog would wait for a
    // user.
    sheet.chooseFolder = [this](QWidget*) { return watched; };
    sheet.choose();
    EXPECT_EQ(app.part<WatchedFolder>().watch().path, watched);
    EXPECT_FALSE(app.part<WatchedFolder>().isWatching()) << "choosing a folder does not switch watching on";
    sheet.enabledBox()->setChecked(true);
    EXPECT_TRUE(app.part<WatchedFolder>().isWatching());
    // A combo box sends activated when a user picks an entry, not when the index is set from code,
    // so the signal is sent by hand.
    sheet.targetPicker()->setCurrentIndex(1);
    emit sheet.targetPicker()->activated(1);
    EXPECT_EQ(app.part<WatchedFolder>().watch().targetFolderID, 1);
    EXPECT_EQ(WatchSettings::fromJson(defaults.value("tessarin.watch").toByteArray())->targetFolderID, 1);
}

} // namespace
