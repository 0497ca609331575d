/*
 * Checks importing from the first drag over the window to the words that report the outcome. Files
 * reach ImportModel by a drop, by importURLs or through its panels, whose functions a test can
 * replace so that no dialog waits for a user. An import runs in the background and ends through
 * the event loop, so a test waits with importEnded() before it reads the notice, the failure or
 * the catalogue. The remaining tests check the texts, rows and buttons that the progress card and
 * the sheet make from that state.
 */
#include "ModelFixture.h"
#include "TessarinUI/Import/ImportProgressCard.h"
#include "TessarinUI/Import/ImportSheetView.h"
#include "TessarinUI/Kit/FilesAndFoldersDialog.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include "TessarinCatalog/Problems.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

using namespace tessarin;

namespace {

// Photographs drawn for one test: each a different picture, so none is a duplicate of another.
QStringList drawImportPictures(const QString& folder, int count, int width = 400) {
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        QImage picture(width, width * 3 / 4, QImage::Format_RGB32);
        // The hue moves on by 47 degrees per picture and wraps at 360, so picture 8 has 376 % 360
        // = 16. The ellipse takes the opposite hue and sits 3 pixels further right each time.
        picture.fill(QColor::fromHsv((i * 47) % 360, 60, 235));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromHsv((i * 47 + 180) % 360, 140, 120));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(width * 0.2 + i * 3, width * 0.12, width * 0.55, width * 0.5));
        painter.end();
        // Numbered from 1 with two digits, so i = 0 gives sherd-01.jpg. A second call for the same
        // folder writes over the first call's files.
        const QString path = folder + QStringLiteral("/sherd-%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'));
        picture.save(path, "JPEG", 90);
        files << path;
    }
    return files;
}

// imports(), notice() and importEnded() go through the model, so a test has to call makeModel()
// before using them.
class ImportModelTest : public ModelTest {
protected:
    ImportModel& imports() { return model->part<ImportModel>(); }
    std::optional<QString> notice() { return model->part<NoticeModel>().notice(); }
    // False if the import is still running when eventually() gives up, so callers assert it.
    bool importEnded() {
        return eventually([&] { return !imports().isImporting(); });
    }
    // Trashed objects keep their row with deleted_at set and are left out of the count.
    qint64 liveObjects() { return value("SELECT count(*) FROM objects WHERE deleted_at IS NULL").toInt(); }
};

// The model counts the drags that hover: after two enters and one leave the count is 1 and the
// sheet stays. At 0 a delay starts, and the sheet closes if no drag has come back when it ends.
TEST_F(ImportModelTest, DragsAreCountedAndTheDraggingSheetClosesShortlyAfterTheLastOneLeft) {
    makeModel();
    // The window and a row of the sheet both report the same drag.
    imports().dragTargeted(true);
    imports().dragTargeted(true);
    ASSERT_EQ(imports().importSheet(), (ImportSheet{true, {}, std::nullopt}));
    imports().dragTargeted(false);
    // Sleeps past the delay and then lets a timer that is due fire, so a sheet that was going to
    // close would be gone by the next line.
    QThread::msleep(ImportModel::dragCloseDelayMs + 50);
    QCoreApplication::processEvents();
    EXPECT_TRUE(imports().importSheet()) << "one drag still hovers";

    // A leave followed at once by an enter keeps it open.
    imports().dragTargeted(false);
    imports().dragTargeted(true);
    QThread::msleep(ImportModel::dragCloseDelayMs + 50);
    QCoreApplication::processEvents();
    EXPECT_TRUE(imports().importSheet());

    imports().dragTargeted(false);
    imports().dragTargeted(false); // already at none: stays at none and still closes
    EXPECT_TRUE(imports().importSheet()) << "not before the delay";
    ASSERT_TRUE(eventually([&] { return !imports().importSheet(); }));

    // A sheet holding dropped files is not closed by a drag that leaves.
    imports().drop({QUrl::fromLocalFile("/photos/a.jpg")}, std::nullopt);
    imports().dragTargeted(true);
    imports().dragTargeted(false);
    QThread::msleep(ImportModel::dragCloseDelayMs + 50);
    QCoreApplication::processEvents();
    EXPECT_TRUE(imports().importSheet());
}

// A drop replaces the dragging sheet with one that holds the files and the destination, here 7.
// Web addresses are left out of the list.
TEST_F(ImportModelTest, DroppedFilesWaitSortedByPathAndOnlyLocalFilesCount) {
    makeModel();
    imports().dragTargeted(true);
    imports().drop({QUrl::fromLocalFile("/d/b.jpg"), QUrl("https://example.org/x.jpg"),
                    QUrl::fromLocalFile("/d/a.jpg"), QUrl::fromLocalFile("/d/C.jpg")},
                   7);
    // The order goes by character code, so the capital C comes before a and b.
    EXPECT_EQ(imports().importSheet(), (ImportSheet{false, {"/d/C.jpg", "/d/a.jpg", "/d/b.jpg"}, 7}));

    // Nothing local is no drop; the sheet stays as it was.
    imports().drop({QUrl("https://example.org/y.jpg")}, std::nullopt);
    EXPECT_EQ(imports().importSheet()->pending.size(), 3);

    imports().setDestination(std::nullopt);
    EXPECT_EQ(imports().importSheet()->destination, std::nullopt);
    imports().setImportSheet(std::nullopt);
    imports().setDestination(4);
    EXPECT_FALSE(imports().importSheet()) << "a stale click changes nothing";

    // An empty list closes the sheet and does nothing else.
    imports().drop({QUrl::fromLocalFile("/d/a.jpg")}, std::nullopt);
    imports().importURLs({}, std::nullopt);
    EXPECT_FALSE(imports().importSheet());
    EXPECT_FALSE(imports().isImporting());
    EXPECT_FALSE(notice());
}

// Follows a dropped folder through to the notice, then imports the same files again and finally
// names paths that do not exist.
TEST_F(ImportModelTest, AnImportRunsInTheBackgroundAndEndsWithTheCounts) {
    // The first folder in the empty table gets id 1, the destination used below.
    sql("INSERT INTO folders (name) VALUES ('Trench 4')");
    makeModel();
    model->part<SortModel>().reload();
    ASSERT_TRUE(model->part<SortModel>().reloaded());
    const QStringList files = drawImportPictures(folder.filePath("Camera"), 3);
    // Opening the file for writing creates it empty, and the temporary QFile closes it again at
    // the end of the line.
    QFile(folder.filePath("Camera/notes.txt")).open(QIODevice::WriteOnly);

    std::vector<ImportProgress> seen;
    QObject::connect(&imports(), &ImportModel::changed, [&](ImportModel::Field field) {
        // The field can also change to empty, so the progress is checked before it is copied.
        if (field == ImportModel::Field::importProgress && imports().importProgress())
            seen.push_back(*imports().importProgress());
    });
    imports().drop({QUrl::fromLocalFile(folder.filePath("Camera"))}, 1);
    imports().importURLs(imports().importSheet()->pending, 1);
    EXPECT_FALSE(imports().importSheet()) << "the import closes the sheet";
    ASSERT_TRUE(imports().isImporting());
    EXPECT_EQ(imports().importProgress()->phase, ImportProgress::Phase::scanning);
    // Asked for while the first import still runs, so it is dropped: the notice below still names
    // Trench 4 and counts three files.
    imports().importURLs(files, std::nullopt);
    ASSERT_TRUE(importEnded());

    EXPECT_EQ(notice(), QString("Imported 3 into Trench 4. Skipped 0 duplicate(s). Failed 0."))
        << "the folder's text file is no picture and is not taken";
    EXPECT_EQ(liveObjects(), 3) << "the second request while one ran was dropped";
    EXPECT_EQ(value("SELECT count(*) FROM folder_members WHERE folder_id = 1").toInt(), 3);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().processed, 3) << "the last report is applied before the end";
    EXPECT_EQ(seen.back().total, 3);
    ASSERT_TRUE(model->part<SortModel>().reloaded());
    EXPECT_EQ(model->part<SortModel>().grid().cards.size(), 3u) << "the grid is read again";

    // The same files again are duplicates; a text file given by name is taken and fails.
    imports().importURLs(files + QStringList{folder.filePath("Camera/notes.txt")}, std::nullopt);
    ASSERT_TRUE(importEnded());
    EXPECT_EQ(notice(), QString("Imported 0. Skipped 3 duplicate(s). Failed 1."));
    EXPECT_TRUE(imports().angleProposals().empty());

    // Neither path was ever created, so there is no file to count and the notice has words of its
    // own instead of three zeros.
    imports().importURLs({folder.filePath("gone.jpg"), folder.filePath("Empty")}, std::nullopt);
    ASSERT_TRUE(importEnded());
    EXPECT_EQ(notice(), QString::fromUtf8("Nothing there to import — no images TESSARIN can read."));
}

// Such a name cannot be carried in a QString and back, so the test creates and removes the file
// through system calls that take bytes. The import has to report the file and not pass over it in
// silence.
TEST_F(ImportModelTest, AFileWhoseNameIsNotUtf8IsListedAsFailedByItsEscapedName) {
    makeModel();
    const QString camera = folder.filePath("Old camera");
    drawImportPictures(camera, 1);
    // The second photograph is renamed by its bytes to a Latin-1 "café".
    const QByteArray sherd = QFile::encodeName(camera + "/sherd-01.jpg");
    // The byte E9 followed by a dot is not valid UTF-8. The path stays a QByteArray, so that no
    // conversion changes it.
    const QByteArray cafe = QFile::encodeName(camera) + "/caf\xe9.jpg";
    // Two are drawn because sherd-01 would be the same picture as the one already in the camera
    // folder; sherd-02 is a different one.
    drawImportPictures(folder.filePath("Other"), 2);
    // A hard link gives the file its second name byte for byte. That needs both folders on one
    // file system, which holds inside the test's own folder.
    ASSERT_EQ(::link(QFile::encodeName(folder.filePath("Other/sherd-02.jpg")).constData(), cafe.constData()),
              0);

    Problems::shared().clear();
    imports().importURLs({camera}, std::nullopt);
    ASSERT_TRUE(importEnded());
    EXPECT_EQ(notice(), QString("Imported 1. Skipped 0 duplicate(s). Failed 1."));
    ASSERT_EQ(Problems::shared().all().size(), 1u);
    // The byte is spelled out as a backslash, an x and E9, so the name can be shown as text.
    EXPECT_EQ(Problems::shared().all()[0].message,
              "caf\\xE9.jpg could not be imported: its name is not UTF-8 text, so it cannot be opened; "
              "rename it and import it again");

    // Alone in its folder it is still no "nothing there".
    QFile::remove(QString::fromUtf8(sherd));
    imports().importURLs({camera}, std::nullopt);
    ASSERT_TRUE(importEnded());
    EXPECT_EQ(notice(), QString("Imported 0. Skipped 0 duplicate(s). Failed 1."));
    // Qt cannot name it to remove it with the folder.
    EXPECT_EQ(::unlink(cafe.constData()), 0);
}

// The stop takes effect between files, so how many came in before it is not fixed. That is why
// both wordings are accepted and the count is checked only to be below 8.
TEST_F(ImportModelTest, AStopEndsTheRunBetweenFilesAndKeepsWhatCameIn) {
    makeModel();
    // Eight large pictures give the run enough work that the stop reaches it before the end.
    const QStringList files = drawImportPictures(folder.filePath("Many"), 8, 1200);
    imports().importURLs(files, std::nullopt);
    imports().cancelImport();
    EXPECT_TRUE(imports().importStopping());
    // Asking again while the run is stopping must do no harm.
    imports().cancelImport();
    ASSERT_TRUE(importEnded());
    EXPECT_FALSE(imports().importStopping());
    const QString said = notice().value_or(QString());
    EXPECT_TRUE(said == QString::fromUtf8("Import cancelled — nothing was added.") ||
                said.startsWith("Import cancelled after "))
        << said.toStdString();
    EXPECT_LT(liveObjects(), 8);
    // Every object that came in is whole: its preview and thumbnail are there.
    EXPECT_EQ(value("SELECT count(*) FROM objects o WHERE deleted_at IS NULL AND "
                    "(SELECT count(*) FROM derivatives d WHERE d.object_id = o.id) < 2")
                  .toInt(),
              0);
}

// The relinked count appears only when it is not 0 and the collection only when there is one. A
// stopped run says first how far it got.
TEST(ImportNotice, WordsTheCountsAsTheyAre) {
    struct Case {
        ImportProgress progress;
        std::optional<QString> collection;
        QString expected;
    };
    // Relinked files are part of the imported ones: in the first case 12 imported, 2 of them
    // relinked, and 3 skipped make 15 processed.
    auto progress = [](int processed, int total, int imported, int skipped, int failed, int relinked,
                       bool stopped) {
        ImportProgress p(total, ImportProgress::Phase::done);
        p.processed = processed;
        p.imported = imported;
        p.skipped = skipped;
        p.failed = failed;
        p.relinked = relinked;
        p.stopped = stopped;
        return p;
    };
    const std::vector<Case> cases{
        {progress(15, 15, 12, 3, 0, 2, false), "Trench 4",
         "Imported 12 (2 relinked) into Trench 4. Skipped 3 duplicate(s). Failed 0."},
        {progress(0, 9, 0, 0, 0, 0, true), std::nullopt,
         "Import cancelled after 0 of 9 files. Imported 0. Skipped 0 duplicate(s). Failed 0."},
        {progress(1, 1, 1, 0, 0, 0, false), std::nullopt, "Imported 1. Skipped 0 duplicate(s). Failed 0."},
        {progress(4, 4, 0, 1, 3, 0, false), std::nullopt, "Imported 0. Skipped 1 duplicate(s). Failed 3."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(importNotice(c.progress, c.collection), c.expected);
}

// The proposals form a queue. Accepting or dismissing takes the first one off, whatever comes of
// it, and the next is then on offer. The second one names 999, which is not in the catalogue, and
// is refused.
TEST_F(ImportModelTest, AngleProposalsAreOfferedOneAtATime) {
    makeModel();
    const qint64 a = addObject("a.jpg"), b = addObject("b.jpg"), c = addObject("c.jpg");
    const qint64 d = addObject("d.jpg"), e = addObject("e.jpg");
    imports().setAngleProposals({{{a, b, c}, "", ""}, {{d, 999}, "", ""}, {{d, e}, "", ""}});
    EXPECT_EQ(imports().proposedIDs(), (std::set<qint64>{a, b, c})) << "only the first group is on offer";

    imports().acceptAngles();
    EXPECT_EQ(notice(), "3 photographs made one object");
    // The first photograph, a, leads the new object, and the other two point to it through
    // view_of.
    EXPECT_EQ(value("SELECT count(*) FROM objects WHERE view_of = ?", {a}).toInt(), 2);
    EXPECT_EQ(imports().proposedIDs(), (std::set<qint64>{d, 999}));

    // A grouping that is refused is still taken off the offers.
    imports().acceptAngles();
    ASSERT_TRUE(model->part<NoticeModel>().failure());
    EXPECT_EQ(model->part<NoticeModel>().failure(), "Could not group those: notFound");
    EXPECT_EQ(imports().proposedIDs(), (std::set<qint64>{d, e}));

    // Dismissing drops the offer without grouping, so e does not become a view of d.
    imports().dismissAngles();
    EXPECT_TRUE(imports().angleProposals().empty());
    EXPECT_EQ(value("SELECT count(*) FROM objects WHERE view_of = ?", {d}).toInt(), 0);
    // With the queue empty neither call has anything to act on, and both must cope with that.
    imports().dismissAngles();
    imports().acceptAngles();
    EXPECT_TRUE(imports().proposedIDs().empty());
}

// The panel's function is replaced three ways: one that records the title and gives a usable
// folder, the same one with a collection that does not exist, and one whose folder cannot be made.
TEST_F(ImportModelTest, OrganizingCopiesTheOriginalsOrSaysWhyNot) {
    sql("INSERT INTO folders (name) VALUES ('Trench 4')");
    const QStringList files = drawImportPictures(folder.filePath("Originals"), 2);
    makeModel();
    imports().importURLs(files, 1);
    ASSERT_TRUE(importEnded());
    ASSERT_TRUE(model->part<SortModel>().reloaded());
    QString asked;
    const QString target = folder.filePath("Copies");
    QDir().mkpath(target);
    imports().panels.chooseDestination = [&](const QString& title) {
        asked = title;
        return target;
    };
    imports().organizeOnDisk(1);
    EXPECT_EQ(asked, QString::fromUtf8("Choose a destination for “Trench 4”"));
    EXPECT_EQ(notice(), "Copied 2 file(s) to " + target + "/Trench 4");
    // Both files are already at the destination, so the second run copies none of them and writes
    // over none.
    imports().organizeOnDisk(1);
    EXPECT_EQ(notice(), "Copied 0 file(s) to " + target + "/Trench 4; 2 already there, left alone");

    // No collection has the id 99, so the title falls back to general words.
    imports().organizeOnDisk(99);
    EXPECT_EQ(asked, QString::fromUtf8("Choose a destination for “the collection”"));

    // The destination lies below a regular file, so no folder can be created there and the copying
    // has to fail.
    imports().panels.chooseDestination = [&](const QString&) { return files.front() + "/inside-a-file"; };
    imports().organizeOnDisk(1);
    ASSERT_TRUE(model->part<NoticeModel>().failure());
    EXPECT_TRUE(model->part<NoticeModel>().failure()->startsWith("The originals could not be copied: "));
}

// Picks twice, first with a panel that is cancelled and then with one that returns a file, which
// must end up in collection 1.
TEST_F(ImportModelTest, PickingAsksForFilesAndImportsThemIntoTheGivenCollection) {
    sql("INSERT INTO folders (name) VALUES ('Trench 4')");
    makeModel();
    const QStringList files = drawImportPictures(folder.filePath("Picked"), 1);
    // The sheet is opened first, so that its closing can be seen even when the panel is cancelled.
    imports().setImportSheet(ImportSheet{});
    // An empty list is what a cancelled panel returns.
    imports().panels.chooseFiles = [] { return QStringList(); };
    imports().pickAndImport(1);
    EXPECT_FALSE(imports().importSheet());
    EXPECT_FALSE(imports().isImporting()) << "a cancelled panel does nothing more";
    imports().panels.chooseFiles = [&] { return files; };
    imports().pickAndImport(1);
    ASSERT_TRUE(importEnded());
    EXPECT_EQ(value("SELECT count(*) FROM folder_members WHERE folder_id = 1").toInt(), 1);
}

// The panel opens in the folder it was last used on, as long as that folder is there.
TEST_F(ImportModelTest, ThePanelOpensInTheFolderItWasLastUsedOn) {
    makeModel();
    const QStringList trench = drawImportPictures(folder.filePath("Trench 4"), 1);
    // Made absolute in the same way as the panel's folder below, so that the two strings can be
    // compared.
    const QString trenchFolder = QDir(folder.filePath("Trench 4")).absolutePath();
    // What the panel showed when it opened, and what the user then does in it.
    struct Use {
        QString openedIn;
        std::function<void(FilesAndFoldersDialog&)> act;
    };
    // Opens the real panel once and returns the folder it opened in and the files it gave. act has
    // to accept or reject the panel, or the call does not come back.
    const auto use = [&](const std::function<void(FilesAndFoldersDialog&)>& act) {
        Use seen{QString(), act};
        // The panel blocks in its own event loop, so the timer is set beforehand and fires inside
        // that loop, once the panel is the active modal widget. seen may be captured by reference
        // because chooseFiles() returns only after act has closed the panel.
        QTimer::singleShot(0, [&] {
            auto* panel = dynamic_cast<FilesAndFoldersDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(panel, nullptr) << "no import panel is open";
            seen.openedIn = QDir(panel->directory()).absolutePath();
            seen.act(*panel);
        });
        const QStringList chosen = imports().panels.chooseFiles();
        return std::make_pair(seen.openedIn, chosen);
    };
    // The user goes to the trench's folder and takes its picture.
    const auto [first, taken] = use([&](FilesAndFoldersDialog& panel) {
        panel.setDirectory(trenchFolder);
        panel.selectFile(trench.front());
        panel.accept();
    });
    // Before its first use there, the panel opens somewhere else, which gives the later checks
    // their meaning.
    EXPECT_NE(first, trenchFolder);
    EXPECT_EQ(taken, trench);
    // Next time the panel opens there; a cancelled panel keeps it so.
    const auto [second, none] = use([](FilesAndFoldersDialog& panel) { panel.reject(); });
    EXPECT_EQ(second, trenchFolder);
    EXPECT_TRUE(none.isEmpty());
    // Opened a third time to show that the cancelled use before it did not forget the folder.
    EXPECT_EQ(use([](FilesAndFoldersDialog& panel) { panel.reject(); }).first, trenchFolder);
    // A folder since removed is not offered.
    ASSERT_TRUE(QDir(trenchFolder).removeRecursively());
    EXPECT_NE(use([](FilesAndFoldersDialog& panel) { panel.reject(); }).first, trenchFolder);
}

// Objects that cannot join the collection stay imported, and the user reads why they are not in it.
TEST_F(ImportModelTest, ObjectsThatCannotJoinTheCollectionAreKeptAndTheFailureSaysWhy) {
    sql("INSERT INTO folders (name) VALUES ('Trench 4')");
    // Makes joining the collection fail while adding the object itself still works. The trigger's
    // text comes back as the database error and must reach the user in the failure.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON folder_members "
        "BEGIN SELECT RAISE(ABORT, 'the collection is locked'); END");
    makeModel();
    const QStringList files = drawImportPictures(folder.filePath("Picked"), 1);
    imports().panels.chooseFiles = [&] { return files; };
    imports().pickAndImport(1);
    ASSERT_TRUE(importEnded());
    // The notice names no collection here, since nothing got into it; the import itself still
    // counts as done.
    EXPECT_EQ(model->part<NoticeModel>().notice(), QString("Imported 1. Skipped 0 duplicate(s). Failed 0."));
    const QString failure = model->part<NoticeModel>().failure().value_or(QString());
    EXPECT_TRUE(failure.startsWith(QString::fromUtf8("The imported objects were not added to “Trench 4”: ")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains("the collection is locked")) << failure.toStdString();
    EXPECT_EQ(value("SELECT count(*) FROM objects").toInt(), 1);
}

// Checks the card's words first through its static functions, then on two cards that differ in
// whether a stop has been asked for.
TEST(ImportProgressCardTexts, PercentCountsAndStopButtonFollowTheProgress) {
    auto at = [](int processed, int total, ImportProgress::Phase phase = ImportProgress::Phase::importing) {
        ImportProgress p(total, phase);
        p.processed = processed;
        return p;
    };
    // 1 of 8 is 12.5 and is rounded up to 13; 2 of 3 is 66.7 and gives 67.
    EXPECT_EQ(ImportProgressCard::percentText(at(1, 8)), "13%");
    EXPECT_EQ(ImportProgressCard::percentText(at(2, 3)), "67%");
    EXPECT_EQ(ImportProgressCard::percentText(at(0, 1)), "0%");
    EXPECT_EQ(ImportProgressCard::percentText(at(1, 1)), "100%");
    // With no total, or while the files are still being scanned, there is no percentage at all
    // rather than 0%.
    EXPECT_EQ(ImportProgressCard::percentText(at(0, 0)), std::nullopt);
    EXPECT_EQ(ImportProgressCard::percentText(at(0, 5, ImportProgress::Phase::scanning)), std::nullopt);

    ImportProgress some = at(3, 5);
    some.imported = 2;
    some.skipped = 1;
    QStringList texts;
    for (const auto& item : ImportProgressCard::counts(some, Theme::light()))
        texts << item.first;
    // Relinked and failed are 0 at this point and therefore not listed; they appear below once
    // they are set.
    EXPECT_EQ(texts.join(", ").toStdString(), "2 added, 1 duplicate");
    some.relinked = 1;
    some.failed = 4;
    texts.clear();
    for (const auto& item : ImportProgressCard::counts(some, Theme::light()))
        texts << item.first;
    EXPECT_EQ(texts.join(", ").toStdString(), "2 added, 1 relinked, 1 duplicate, 4 failed");

    // The duplicate count, the one count that is shown even at 0, reads the same for any number.
    const std::vector<std::pair<int, std::string>> duplicates{
        {0, "0 duplicate"}, {1, "1 duplicate"}, {2, "2 duplicate"}};
    for (const auto& [skipped, text] : duplicates) {
        some.skipped = skipped;
        const auto items = ImportProgressCard::counts(some, Theme::light());
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const auto& item) {
            return item.first.toStdString() == text;
        })) << text;
    }

    int asked = 0;
    ViewEnv env;
    // The second argument says whether the run is already stopping: with false the button calls
    // back when clicked, with true it is disabled and its text changes.
    ImportProgressCard running(
        some, false, [&] { ++asked; }, env);
    EXPECT_EQ(running.stopButton()->text(), "Cancel");
    running.stopButton()->click();
    EXPECT_EQ(asked, 1);
    ImportProgressCard stopping(
        some, true, [&] { ++asked; }, env);
    EXPECT_EQ(stopping.stopButton()->text(), QString::fromUtf8("Stopping…"));
    EXPECT_FALSE(stopping.stopButton()->isEnabled());
    QStringList shown;
    for (QLabel* label : stopping.findChildren<QLabel*>())
        shown << label->text();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("Stopping after this file — what came in stays.")));
    EXPECT_TRUE(shown.contains("3 of 5 files"));
}

// Names are shown without their folder. From two files on, the first is named and the rest are
// counted, so three files read as A and 2 more.
TEST(ImportSheetFileLine, NamesOneFileOrCountsThem) {
    EXPECT_EQ(ImportSheetView::fileLineText({"/x/A.jpg"}), "A.jpg");
    EXPECT_EQ(ImportSheetView::fileLineText({"/x/A", "/x/B"}), QString::fromUtf8("2 files — A and 1 more"));
    EXPECT_EQ(ImportSheetView::fileLineText({"/x/A", "/x/B", "/x/C"}),
              QString::fromUtf8("3 files — A and 2 more"));
}

// Reads the sheet's rows as one line of text and opens a collection the way the sheet sees it,
// through the sort query.
class ImportSheetViewTest : public ModelTest {
protected:
    // The names stand in the order of the rows, so one comparison checks both which rows there are
    // and where.
    std::string rowNames(const ImportSheetView& sheet) {
        QStringList names;
        for (DestinationRow* row : sheet.rows())
            names << row->look().name;
        return names.join(" | ").toStdString();
    }
    // The query's folder is what the sheet takes as the open collection. The assertion leaves only
    // this helper, not the test that called it.
    void openCollection(std::optional<qint64> id) {
        CardQuery query;
        query.folderID = id;
        model->part<SortModel>().setQuery(query);
        ASSERT_TRUE(model->part<SortModel>().reloaded());
    }
};

// Builds a new sheet in a block of its own for each state of the model, so a sheet is gone before
// the next state is set up.
TEST_F(ImportSheetViewTest, OffersTheOpenCollectionFirstAndEveryOtherOnce) {
    makeModel();
    ASSERT_TRUE(model->part<SortModel>().reloaded());
    auto& imports = model->part<ImportModel>();
    imports.setImportSheet(ImportSheet{});
    ViewEnv env;
    {
        ImportSheetView sheet(*model, env);
        EXPECT_EQ(rowNames(sheet), "All objects") << "no collections: no section";
        EXPECT_EQ(sheet.rows().front()->look().note, "Drop files here, or click to choose them");
        EXPECT_TRUE(sheet.rows().front()->look().dropZone);
        EXPECT_NE(sheet.button(QString::fromUtf8("Watch a Folder…")), nullptr);
        EXPECT_NE(sheet.button("Close"), nullptr);
        // Import and Close take each other's place: Close is there while no files wait, Import
        // once some do.
        EXPECT_EQ(sheet.button("Import"), nullptr);
    }
    // The ids follow the order of the values: Trench 4 is 1 and Kiln is 2.
    sql("INSERT INTO folders (name) VALUES ('Trench 4'), ('Kiln')");
    openCollection(1);
    {
        ImportSheetView sheet(*model, env);
        // The open collection moves to the front and is not repeated among the others after All
        // objects.
        EXPECT_EQ(rowNames(sheet), "Trench 4 | All objects | Kiln");
    }

    // Dropped with b first; the sheet names a.jpg because the waiting files are sorted by path.
    imports.drop({QUrl::fromLocalFile("/p/b.jpg"), QUrl::fromLocalFile("/p/a.jpg")}, std::nullopt);
    {
        ImportSheetView sheet(*model, env);
        ASSERT_NE(sheet.fileLine(), nullptr);
        EXPECT_EQ(sheet.fileLine()->text(), QString::fromUtf8("2 files — a.jpg and 1 more"));
        // The order is as before: 0 is Trench 4, 1 is All objects and 2 is Kiln, whose id the
        // click below must set as the destination.
        const auto rows = sheet.rows();
        EXPECT_EQ(rows[0]->look().note, "The collection you have open");
        EXPECT_FALSE(rows[0]->look().selected);
        EXPECT_TRUE(rows[1]->look().selected) << "no destination chooses All objects in the section";
        EXPECT_EQ(sheet.button("Close"), nullptr);
        ASSERT_NE(sheet.button("Import"), nullptr);
        rows[2]->click();
    }
    EXPECT_EQ(imports.importSheet()->destination, 2) << "with files waiting a click chooses";

    // With no files waiting a click opens the picker for that row.
    imports.setImportSheet(ImportSheet{false, {}, 2});
    std::optional<std::optional<qint64>> pickedFor;
    // Returns no files, so the click closes the sheet without starting an import.
    imports.panels.chooseFiles = [] { return QStringList(); };
    {
        ImportSheetView sheet(*model, env);
        for (DestinationRow* row : sheet.rows())
            EXPECT_FALSE(row->look().selected) << "a destination without files shows no checkmark";
        sheet.rows()[2]->click();
    }
    EXPECT_FALSE(imports.importSheet()) << "picking closes the sheet";

    // "Watch a Folder…" hands over to the watch sheet.
    imports.setImportSheet(ImportSheet{});
    {
        ImportSheetView sheet(*model, env);
        sheet.button(QString::fromUtf8("Watch a Folder…"))->click();
    }
    EXPECT_FALSE(imports.importSheet());
    // The watch sheet is opened through the window's state, not through the import model.
    EXPECT_TRUE(model->part<WindowState>().watchSettingsOpen());
}

} // namespace
