// The AI admin's bulk updates of 100,000 objects, 5,000 a session (the day's limit) in chunks of 500,
// each chunk counting what can still be taken back. Beside it, measured in the same run, the cost the
// earlier count had: every chunk weighed every change again, twice, reading each value one row at a
// time; the per-row read is timed here and multiplied by the reads that count made.
#include "BenchSupport.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThreadPool>

#include <chrono>

using namespace tessarin;

namespace {

// These give 20 sessions of 10 chunks each. The seeding divides by perSession, so objectCount
// should stay a multiple of it.
constexpr int objectCount = 100000;
constexpr int perSession = 5000;
constexpr int chunk = 500;

// A catalogue in a temporary folder with the model on top. Members are destroyed in reverse order:
// the model goes before the defaults and the library it was built from, and the folder goes last.
struct Library {
    QTemporaryDir folder;
    std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(folder.path() + "/Library", true);
    UserDefaults defaults{folder.path() + "/defaults.ini"};
    std::unique_ptr<AppModel> model;

    Library() {
        // Seeds by SQL alone; the recursive query counts from 1 to the bound number, so no image
        // files are needed.
        library->catalog().writer().write([&](Connection& db) {
            db.execute(QStringLiteral(
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO objects (uid, sha256, original_path, filename, created_at) "
                           "SELECT 'uid-' || i, 'sha-' || i, '/nowhere/n' || i || '.jpg', 'find-' || i || "
                           "'.jpg', '2024-01-01 00:00:00' FROM n"),
                       {objectCount});
            // One collection for each session's share.
            db.execute(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO folders (id, name) SELECT i, 'Share ' || i FROM n"),
                {objectCount / perSession});
            // Integer division shares the objects out in runs: ids 1 to 5000 go to collection 1,
            // 5001 to collection 2, and 100000 to collection 20. This relies on the ids of the new
            // table running from 1 without gaps.
            db.execute(QStringLiteral("INSERT INTO folder_members (folder_id, object_id) "
                                      "SELECT (id - 1) / ? + 1, id FROM objects"),
                       {perSession});
        });
        // Built after the seeding, so that its first load already sees all the objects. The waits
        // that follow keep that load out of the measured time.
        model = makeAppModel(library, defaults);
        model->part<SortModel>().reloaded(120000);
        QThreadPool::globalInstance()->waitForDone(120000);
    }

    // Sends one request under a session's name. A response without a result parses to an empty
    // object, so a value looked up in it comes back empty.
    QJsonObject ask(const QString& session, std::map<QString, QString> args) {
        args["_session"] = session;
        const AIAdminChannel::Response response =
            model->part<AIAdminModel>().aiAdminWrite({QStringLiteral("bulk_update"), std::move(args)});
        return QJsonDocument::fromJson(response.result.value_or(QString()).toUtf8()).object();
    }
};

// Every session's bulk update, confirmed: 100,000 objects in 200 chunks.
void BulkUpdatesOf100000Objects(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Library made;
        std::vector<QString> codes;
        for (int share = 1; share <= objectCount / perSession; ++share) {
            // The confirming loop has to build the same name, because each code is sent back under
            // the session that asked for it.
            const QString session = QStringLiteral("r%1-s%2").arg(round).arg(share);
            codes.push_back(
                made.ask(session, {{"collection_id", QString::number(share)},
                                   {"fields", QStringLiteral(R"({"material":"Bronze %1"})").arg(round)}})
                    .value("confirm")
                    .toString());
        }
        state.ResumeTiming();
        for (int share = 1; share <= objectCount / perSession; ++share)
            made.ask(QStringLiteral("r%1-s%2").arg(round).arg(share),
                     {{"confirm", codes[size_t(share - 1)]}});
        state.PauseTiming();
        state.counters["undoable"] = made.model->part<AIAdminModel>().undoable();
        // The earlier count: twice a chunk, one row read for every value kept so far.
        const std::vector<qint64> sample = [] {
            std::vector<qint64> ids;
            // The step is 50, which gives ids 1, 51, 101 and so on up to 99951: 2,000 reads spread
            // over the whole table.
            for (qint64 id = 1; id <= objectCount; id += objectCount / 2000)
                ids.push_back(id);
            return ids;
        }();
        const double perReadMs =
            bench::bestMs(3,
                          [&] {
                              // DoNotOptimize makes the compiler keep each read although its value
                              // is not used.
                              for (qint64 id : sample)
                                  benchmark::DoNotOptimize(metadataValue(made.library->catalog(),
                                                                         QStringLiteral("material"), {id}));
                          }) /
            double(sample.size());
        double reads = 0;
        // Adds 2 × 500, 2 × 1000 and so on up to 2 × 100,000, which makes 20,100,000 reads. At
        // 0.01 ms a read the estimate would be 201 seconds.
        for (int done = chunk; done <= objectCount; done += chunk)
            reads += 2.0 * done;
        state.counters["earlier_count_reads"] = reads;
        state.counters["earlier_count_s_estimated"] = reads * perReadMs / 1000;
        ++round;
        state.ResumeTiming();
    }
}
// One iteration, as each builds a whole library first. Real time is reported because processor
// time of the main thread would miss work done on other threads.
BENCHMARK(BulkUpdatesOf100000Objects)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, which picks the platform; offscreen lets the
    // benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
