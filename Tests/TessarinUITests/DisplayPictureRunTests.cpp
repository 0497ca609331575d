/*
 * Drives the background making of display pictures through a whole AppModel and checks what
 * reaches the database and the notice model. The tests write objects, previews and recipes
 * straight into the tables, then either start the model, which makes missing pictures by itself,
 * or hand ids to refreshDisplayPictures. The work ends some time after the call, so outcomes are
 * awaited with eventually, mostly until the queue is idle. The last two tests look at the upkeep
 * pool itself: its single thread, its priority, and its progress on a crowded processor.
 */
#include "ModelFixture.h"

#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Measure/MeasureStepState.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortGridState.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <atomic>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

using namespace tessarin;

namespace {

class DisplayPictureRun : public ModelTest {
protected:
    // A grey 300 × 200 preview of the object, recorded as its derivative.
    void givePreview(qint64 id) {
        // The folder must exist before a file is written into it. mkpath also succeeds when it is
        // already there, so the helper can be called for several objects.
        QDir(library->root()).mkpath("derivatives");
        const std::vector<std::uint8_t> pixels(300 * 200 * 3, 128);
        const QString path = QStringLiteral("derivatives/preview-%1.jpg").arg(id);
        writePicture(Picture::fromSrgb8(300, 200, pixels.data()), library->url(path), PictureFileType::jpeg,
                     0.9);
        // The row keeps the path relative to the library, the same string that library->url turned
        // into a file location above.
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)", {id, path});
    }

    void setRecipe(qint64 id, const char* json) {
        sql("INSERT INTO adjustments (object_id, recipe_json, provenance_json) VALUES (?, ?, '[]')",
            {id, QString::fromUtf8(json)});
    }

    // Counts rows rather than testing for one, so a comparison with 1 also catches a picture
    // recorded twice.
    qint64 displayThumbs(qint64 id) {
        return value("SELECT count(*) FROM derivatives WHERE object_id = ? AND kind = 'display-thumb'", {id})
            .toInt();
    }

    // Both halves are needed: a run may still be going after its queue was emptied, and ids may be
    // waiting while nothing runs.
    static bool idle(const AppModel& m) {
        return !m.part<MeasureModel>().measure().displayPicturesRunning &&
               m.part<MeasureModel>().measure().displayPicturesPending.empty();
    }
};

TEST_F(DisplayPictureRun, StartUpMakesTheMissingPicturesAndEmptiesTheQueue) {
    const qint64 cropped = addObject("cropped.jpg");
    const qint64 plain = addObject("plain.jpg");
    givePreview(cropped);
    givePreview(plain);
    // The crop is the one difference between the two objects, so the row expected for this one and
    // the 0 for the plain one both come down to the recipe.
    setRecipe(cropped, R"({"crop":{"x":10,"y":10,"size":150}})");
    AppModel& m = makeModel();
    // The row is awaited along with idleness, because an idle queue alone could also mean that
    // nothing has been queued yet.
    ASSERT_TRUE(eventually([&] { return displayThumbs(cropped) == 1 && idle(m); }));
    EXPECT_EQ(displayThumbs(plain), 0);
    EXPECT_GE(m.part<MeasureModel>().measure().measureTick, 1);
    EXPECT_FALSE(m.part<NoticeModel>().failure());
    EXPECT_FALSE(m.part<NoticeModel>().notice());
}

TEST_F(DisplayPictureRun, OfflineOriginalsAreKeptAsideAndReportedOnceTheQueueRunsEmpty) {
    AppModel& m = makeModel();
    // Start-up work ends before the objects exist, so the request below is what brings them into
    // the queue.
    ASSERT_TRUE(eventually([&] { return idle(m); }));
    const qint64 first = addObject("first.jpg");
    const qint64 second = addObject("second.jpg");
    for (qint64 id : {first, second}) {
        givePreview(id);
        // The set-up matches the start-up test but for the recipe: with an exposure change in
        // place of a crop, the objects end up among the offline ones.
        setRecipe(id, R"({"presentation":{"exposure":0.5}})");
    }
    m.part<MeasureModel>().refreshDisplayPictures({second, first});
    ASSERT_TRUE(eventually([&] { return idle(m) && m.part<NoticeModel>().notice(); }));
    // The ids were handed over as second, first; the comparison is between sets, so that order
    // plays no part.
    EXPECT_EQ(m.part<MeasureModel>().measure().displayPicturesOffline, (std::set<qint64>{first, second}));
    EXPECT_TRUE(m.part<MeasureModel>().measure().displayPicturesTrouble.empty());
    EXPECT_EQ(*m.part<NoticeModel>().notice(),
              QStringLiteral("Display pictures kept as they were: 2 with the original "
                             "offline — made again when the drive is back"));
    EXPECT_EQ(displayThumbs(first), 0);
}

TEST_F(DisplayPictureRun, AFailedWriteIsShownAsTheFailure) {
    AppModel& m = makeModel();
    ASSERT_TRUE(eventually([&] { return idle(m); }));
    const qint64 id = addObject("bowl.jpg");
    givePreview(id);
    setRecipe(id, R"({"crop":{"x":0,"y":0,"size":100}})");
    // A file where the pictures' folder belongs: nothing can be written there.
    const QString pictures = library->url("derivatives");
    // givePreview made this folder, and a file cannot take its name until it is gone.
    ASSERT_TRUE(QDir(pictures).removeRecursively());
    QFile blocker(pictures);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The preview moves outside the blocked folder and its row follows, so the source can still be
    // read and it is the write that fails.
    sql("UPDATE derivatives SET path = ? WHERE object_id = ?", {folder.path() + "/preview.jpg", id});
    const std::vector<std::uint8_t> pixels(300 * 200 * 3, 128);
    writePicture(Picture::fromSrgb8(300, 200, pixels.data()), folder.path() + "/preview.jpg",
                 PictureFileType::jpeg, 0.9);

    m.part<MeasureModel>().refreshDisplayPictures({id});
    ASSERT_TRUE(eventually([&] { return idle(m) && m.part<NoticeModel>().failure(); }));
    EXPECT_TRUE(m.part<NoticeModel>().failure()->startsWith(
        QStringLiteral("The display pictures were not made again: ")))
        << m.part<NoticeModel>().failure()->toStdString();
    EXPECT_EQ(displayThumbs(id), 0);
    EXPECT_TRUE(m.part<MeasureModel>().measure().displayPicturesOffline.empty());
}

} // namespace

TEST_F(DisplayPictureRun, ARunOfSeveralShowsItsProgressAndLeavesTheLineEmptyWhenDone) {
    AppModel& m = makeModel();
    ASSERT_TRUE(eventually([&] { return idle(m); }));
    std::vector<qint64> ids;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        ids.push_back(addObject(name));
        givePreview(ids.back());
        setRecipe(ids.back(), R"({"crop":{"x":10,"y":10,"size":150}})");
    }
    QStringList shown;
    // A dash stands for no notice, so the clearing of the line is recorded as a step too.
    QObject::connect(&m.part<NoticeModel>(), &NoticeModel::changed,
                     [&] { shown << m.part<NoticeModel>().notice().value_or(QStringLiteral("-")); });
    m.part<MeasureModel>().refreshDisplayPictures(ids);
    ASSERT_TRUE(eventually([&] { return idle(m) && displayThumbs(ids.back()) == 1; }));
    // Keeps the first of equal entries in order, so repeated signals do not matter: "1 of 3, 1 of
    // 3, 2 of 3, -, -" becomes "1 of 3, 2 of 3, -". A line cleared between two steps would put the
    // dash too early and fail the comparison.
    shown.removeDuplicates();
    EXPECT_EQ(shown.join(" | ").toStdString(),
              "Updating display pictures: 1 of 3 | Updating display pictures: 2 of 3 | -");
    EXPECT_FALSE(m.part<NoticeModel>().notice());
}

TEST_F(DisplayPictureRun, UpkeepRunsOneJobAtATimeBelowTheUsersWork) {
    AppModel& m = makeModel();
    EXPECT_EQ(m.upkeep().maxThreadCount(), 1);
    std::optional<std::pair<int, int>> priority;
    // Both calls must be made inside the job, since they ask about the thread they run on. Linux
    // keeps a nice value for every thread, and a value above 0 means a lower priority.
    runInPool(
        m.upkeep(), &m, [] { return std::pair(sched_getscheduler(0), getpriority(PRIO_PROCESS, gettid())); },
        [&](std::pair<int, int> got) { priority = got; });
    ASSERT_TRUE(eventually([&] { return priority.has_value(); }));
    EXPECT_EQ(priority->first, SCHED_OTHER) << "the idle class waits as long as anything else runs";
    EXPECT_GT(priority->second, 0) << "upkeep yields to the user's work";
}

// A profile or a display picture asked for while the user's work keeps every processor busy still
// comes: an upkeep job that needs a fifth of a second of processor time ends while it shares one
// processor with a main thread that never rests.
TEST_F(DisplayPictureRun, UpkeepMovesOnWhileTheProcessorIsBusy) {
    // The mask is kept so that the end of the test can give the process's main thread its
    // processors back.
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    {
        // Made on the one processor, so that the upkeep thread starts there too.
        AppModel& m = makeModel();
        std::atomic<bool> ran = false;
        m.upkeep().start([&] {
            // This clock counts the job's own processor time, not the time spent waiting for a
            // turn. The loop ends at 200,000,000 ns, and the test of tv_sec also ends it at, say,
            // 1 s and 50,000,000 ns.
            timespec used{};
            do
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
            while (used.tv_sec == 0 && used.tv_nsec < 200'000'000);
            ran = true;
        });
        // The empty loop is the competing load; the deadline of 20 seconds ends it if the job
        // never gets through.
        QDeadlineTimer busy(20000);
        while (!ran && !busy.hasExpired()) {
        }
        // Read before waitForDone, which gives the job the processor and would make it look
        // finished in either case. The wait itself must stay inside the block, because the job
        // writes to a local variable.
        const bool ranWhileBusy = ran;
        m.upkeep().waitForDone();
        EXPECT_TRUE(ranWhileBusy) << "the upkeep job did not end beside a busy main thread";
    }
    sched_setaffinity(0, sizeof before, &before);
}
