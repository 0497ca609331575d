/*
 * Starts a Session on library folders and defaults prepared beforehand and checks where it ends
 * up: with an open model, with a failure text, or with a move under way that later turns into one
 * of the two. What a session has to say to the user is read from the NoticeModel, what it records
 * from the process-wide Problems list. The defaults, the environment variable and the folders have
 * to be in place before the Session is built, because its start-up is what acts on them. Work that
 * goes on after the constructor is waited for with a time limit.
 */
#include "EnvironmentStandIn.h"
#include "TessarinUI/Window/Session.h"

#include "TessarinCatalog/Capture/CaptureServer.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Problems.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Import/WatchedFolder.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortGridState.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

using namespace tessarin;

namespace {

// Joins the window fixture's folder, defaults and environment with a clean-up of the two things
// tests share: the problem list before a test and the default library after it.
class SessionTest : public ::testing::Test, protected test::WindowFixture {
protected:
    // Some tests expect an exact number of problems, so an entry left by an earlier test in the
    // same process would fail them.
    void SetUp() override { Problems::shared().clear(); }
    // The default library lives in the test run's shared home: never leave one behind.
    void TearDown() override { QDir(defaultRoot()).removeRecursively(); }
    static QString defaultRoot() { return LibraryLocation::defaultRoot(); }
};

TEST_F(SessionTest, NoCatalogueShowsWhyAndStartsNothing) {
    // Nothing is chosen and no library stands at the default root, so this is the path a first
    // start takes.
    Session session(*defaults, environment);
    EXPECT_EQ(session.model(), nullptr);
    ASSERT_TRUE(session.failure());
    EXPECT_TRUE(session.failure()->startsWith("No library at " + defaultRoot() + ": "))
        << session.failure()->toStdString();
    EXPECT_TRUE(session.failure()->contains("noCatalog"));
    EXPECT_FALSE(QFileInfo::exists(defaultRoot())) << "the library is never created at start-up";
    EXPECT_TRUE(Problems::shared().all().empty());
}

TEST_F(SessionTest, ACatalogueNewerThanTheProgramIsNotOpened) {
    const QString root = pinnedLibrary();
    {
        // The handle lives in a block of its own, so it is gone before the session opens the same
        // folder.
        auto library = TessarinLibrary::open(root, false);
        library->catalog().writer().write([](Connection& db) {
            // The row claims a migration far above those the program knows, which is enough for
            // the catalogue to count as newer; no table has to change.
            db.execute(
                QStringLiteral("INSERT INTO schema_migrations (version, name) VALUES (9999, 'future')"));
        });
    }
    Session session(*defaults, environment);
    EXPECT_EQ(session.model(), nullptr);
    ASSERT_TRUE(session.failure());
    EXPECT_EQ(*session.failure(),
              "No library at " + root + ": The catalogue was made by a newer version of Tessarin.");
}

TEST_F(SessionTest, OpensThePinnedLibraryAndLeavesAQueuedMoveQueued) {
    const QString root = pinnedLibrary();
    // With a pinned library the queued move is neither carried out nor dropped: the session opens
    // at once and the request is still pending afterwards.
    LibraryLocation::requestMove(root, folder.filePath("Elsewhere"), *defaults);
    Session session(*defaults, environment);
    ASSERT_NE(session.model(), nullptr);
    EXPECT_FALSE(session.moving());
    EXPECT_FALSE(session.failure());
    EXPECT_TRUE(LibraryLocation::pendingMove(*defaults).has_value());
    EXPECT_FALSE(session.model()->part<NoticeModel>().notice());
}

TEST_F(SessionTest, AQueuedMoveShowsProgressThenOpensTheLibraryAtItsNewPlace) {
    const QString from = folder.filePath("Old");
    // The returned handle is not kept, so the test itself holds nothing open in the folder that is
    // about to move.
    TessarinLibrary::open(from, true);
    LibraryLocation::writeMarker(from);
    LibraryLocation::setChosen(from, *defaults);
    const QString to = folder.filePath("New");
    LibraryLocation::requestMove(from, to, *defaults);

    Session session(*defaults, environment);
    // The constructor returns while the move is still going on. Until it ends there is no model,
    // and moving() tells which folder is on its way.
    ASSERT_TRUE(session.moving());
    EXPECT_EQ(session.moving()->from, from);
    EXPECT_EQ(session.model(), nullptr);

    // Waiting for either outcome ends the wait as soon as a move fails, and the next assertion
    // then prints the reason instead of a bare timeout.
    ASSERT_TRUE(
        test::waitUntil([&] { return session.model() != nullptr || session.failure().has_value(); }, 20000));
    ASSERT_NE(session.model(), nullptr) << session.failure().value_or("").toStdString();
    EXPECT_FALSE(session.moving());
    EXPECT_EQ(session.model()->library().root(), to);
    EXPECT_EQ(session.model()->part<NoticeModel>().notice(), "The library is now at " + to);
    // The request is used up by the move; left pending, it would be met again at the next start.
    EXPECT_FALSE(LibraryLocation::pendingMove(*defaults));
}

TEST_F(SessionTest, AMoveIntoItselfFailsAndTheLibraryOpensWhereItWas) {
    const QString from = folder.filePath("Old");
    TessarinLibrary::open(from, true);
    LibraryLocation::writeMarker(from);
    LibraryLocation::setChosen(from, *defaults);
    // The target lies under the source. The refused move must not cost the user the library: the
    // session falls back to the old root and has a model, not a failure.
    LibraryLocation::requestMove(from, from + "/Inner", *defaults);

    Session session(*defaults, environment);
    ASSERT_TRUE(
        test::waitUntil([&] { return session.model() != nullptr || session.failure().has_value(); }, 20000));
    ASSERT_NE(session.model(), nullptr);
    EXPECT_EQ(session.model()->library().root(), from);
    // One text serves twice: the notice shows it and the problem list keeps it.
    const QString message = QStringLiteral(
        "The library could not be moved: A library cannot be moved into a folder inside itself.");
    EXPECT_EQ(session.model()->part<NoticeModel>().notice(), message);
    ASSERT_EQ(Problems::shared().all().size(), 1u);
    EXPECT_EQ(Problems::shared().all().front().source, "library");
    EXPECT_EQ(Problems::shared().all().front().message, message);
}

TEST_F(SessionTest, AMissingChosenFolderOpensTheDefaultLibraryAndStaysChosen) {
    TessarinLibrary::open(defaultRoot(), true);
    // This folder is never created, just as a path on a disk that is not connected.
    const QString gone = folder.filePath("Unplugged disk/Library");
    LibraryLocation::setChosen(gone, *defaults);

    Session session(*defaults, environment);
    ASSERT_NE(session.model(), nullptr) << session.failure().value_or("").toStdString();
    EXPECT_EQ(session.model()->library().root(), defaultRoot());
    EXPECT_EQ(session.model()->part<NoticeModel>().notice(),
              "The library folder " + gone +
                  " was not found, so the default library is open. Connect the "
                  "disk and restart to use it.");
    // Opening the default library must not overwrite the choice, or restarting with the disk
    // connected would not bring the chosen library back.
    EXPECT_EQ(LibraryLocation::chosenRoot(*defaults), gone);
    ASSERT_EQ(Problems::shared().all().size(), 1u);
    EXPECT_EQ(Problems::shared().all().front().message, "The chosen library folder was not found: " + gone);
}

TEST_F(SessionTest, AFailedMoveStillSaysSoWhenTheChosenFolderIsMissingToo) {
    TessarinLibrary::open(defaultRoot(), true);
    const QString gone = folder.filePath("Unplugged disk/Library");
    LibraryLocation::setChosen(gone, *defaults);
    // The folder to be moved is the missing one, so two things go wrong in one start: the move
    // fails, then the chosen root is not found.
    LibraryLocation::requestMove(gone, folder.filePath("Elsewhere"), *defaults);

    Session session(*defaults, environment);
    ASSERT_TRUE(
        test::waitUntil([&] { return session.model() != nullptr || session.failure().has_value(); }, 20000));
    ASSERT_NE(session.model(), nullptr) << session.failure().value_or("").toStdString();
    const QString notice = session.model()->part<NoticeModel>().notice().value_or(QString());
    // Both messages have to share the single notice, the missing folder first; if the later one
    // replaced the earlier, one of these checks would fail.
    EXPECT_TRUE(notice.startsWith("The library folder " + gone + " was not found")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("The library could not be moved: ")) << notice.toStdString();
}

// A box whose frame no longer fits its preview is given the preview's frame before the model
// reads it, and an AI admin left switched on listens again.
TEST_F(SessionTest, StartUpRepairsStrayBoxFramesAndStartsTheSwitchedOnAIAdmin) {
    const QString root = pinnedLibrary();
    qint64 id = 0;
    {
        auto library = TessarinLibrary::open(root, false);
        QImage picture(600, 400, QImage::Format_RGB888);
        picture.fill(QColor(140, 120, 100));
        const QString file = folder.filePath("sherd.png");
        ASSERT_TRUE(picture.save(file));
        const ImportResult imported = importFiles(*library, {file}, std::nullopt);
        ASSERT_EQ(imported.importedIDs.size(), 1u);
        id = imported.importedIDs.front();
        library->catalog().writer().write([&](Connection& db) {
            // The stored frame says 300 by 300 while the imported picture is 600 by 400, so the
            // box no longer fits. After start-up imgW has to read 600, even though the box is
            // marked manual.
            db.execute("UPDATE objects SET width = NULL, auto_dims_json = ? WHERE id = ?",
                       {R"({"bbox":{"x":1,"y":1,"w":10,"h":10},"imgW":300,"imgH":300,"manual":true})", id});
        });
    }
    // The socket path and the switch are set before the session exists, since listening is begun
    // by its start-up.
    const QString socket = folder.filePath("ai.sock");
    const test::EnvironmentStandIn socketStandIn("TESSARIN_AI_ADMIN_SOCKET", socket.toUtf8());
    defaults->setValue("aiAdminEnabled", true);
    {
        Session session(*defaults, environment);
        ASSERT_NE(session.model(), nullptr);
        const QString stored = session.model()->library().catalog().writer().read([&](Connection& db) {
            return db.fetchValue("SELECT auto_dims_json FROM objects WHERE id = ?", {id}).toText();
        });
        EXPECT_EQ(QJsonDocument::fromJson(stored.toUtf8()).object()["imgW"].toDouble(), 600)
            << stored.toStdString();
        // Listening starts only once events are handled, so the loop keeps them running. After ten
        // seconds it gives up and the check below reports the failure.
        QDeadlineTimer deadline(10000);
        while (!session.model()->part<AIAdminModel>().listening() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(session.model()->part<AIAdminModel>().listening());
        EXPECT_TRUE(QFile::exists(socket));
    }
}

TEST_F(SessionTest, StartUpResumesWatchingTheRememberedFolder) {
    // Called for its effect alone: without a library to open there would be no model to watch for.
    pinnedLibrary();
    const QString watched = folder.filePath("Drop");
    QDir().mkpath(watched);
    defaults->setValue("tessarin.watch", WatchSettings{true, watched, std::nullopt}.toJson());
    Session session(*defaults, environment);
    ASSERT_NE(session.model(), nullptr);
    // Checked without a wait, so watching must have resumed by the time the constructor returns.
    EXPECT_TRUE(session.model()->part<WatchedFolder>().isWatching());
}

} // namespace

TEST_F(SessionTest, OpeningALibraryStartsTheCaptureServiceOnTheGivenAddress) {
    pinnedLibrary();
    Session session(*defaults, environment);
    ASSERT_NE(session.model(), nullptr);
    auto& capture = session.model()->part<CaptureModel>();
    ASSERT_NE(capture.captureServer(), nullptr);
    QDeadlineTimer deadline(15000);
    // The service comes up after the constructor, and its port is read only once it reports that
    // it is running.
    while (!capture.capture().captureState.running && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(capture.capture().captureState.port);
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, *capture.capture().captureState.port);
    // A real connection shows that something accepts on the reported port, which the running flag
    // alone would not prove.
    EXPECT_TRUE(probe.waitForConnected(5000));
    EXPECT_TRUE(defaults->text("tessarin.captureHostId"));
}
