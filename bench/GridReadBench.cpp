// The sort grid of a catalogue of 100,000 objects: one full read (with and without the scale facts
// of the at-scale view) beside the card query alone, the layout of its rows, and the patch of one
// changed card without a full read, at 10,000 and 100,000 objects, beside the read of that one card.
#include "BenchSupport.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sort/GridRead.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace tessarin;

namespace {

// Both the default size of fixture() and the larger size of BM_PatchOneCard, so those benchmarks
// share one Fixture instead of filling a second catalogue of this size.
constexpr int objectCount = 100000;
// Only reported beside the timing as a counter; no run fails for exceeding it.
constexpr double patchAimMs = 2;

// Every value follows from the loop counters, so each run measures the same rows. The counter also
// serves as the row id in the tables that refer to objects, which relies on a new catalogue
// numbering its objects from 1.
void fill(const Catalog& catalog, int count) {
    catalog.writer().write([count](Connection& db) {
        Statement object = db.prepare(QStringLiteral("INSERT INTO objects (uid, sha256, original_path, "
                                                     "filename, width, height, auto_dims_json, rating, flag, "
                                                     "color_label, created_at) VALUES (?, 'sha', ?, ?, 6000, "
                                                     "4000, ?, ?, ?, ?, '2024-01-01 00:00:00')"));
        Statement calibration = db.prepare(QStringLiteral(
            "INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm, is_metric_valid) "
            "VALUES (?, 8.5, 850, 100, 1)"));
        Statement picture =
            db.prepare(QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, ?, ?)"));
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("IMG_%1.NEF").arg(i, 6, 10, QLatin1Char('0'));
            // The remainders mix the properties independently: object 105 gets rating 3, a pick
            // flag and a red label, while object 106 gets rating 4 and NULL for the other two.
            object.execute({QStringLiteral("uid-%1").arg(i), "/photos/" + name, name,
                            R"({"bbox":{"x":10,"y":10,"w":800,"h":500},"imgW":2000,"imgH":1333})", i % 6,
                            i % 7 == 0 ? SqlValue("pick") : SqlValue(),
                            i % 5 == 0 ? SqlValue("red") : SqlValue()});
            if (i % 3 == 0)
                calibration.execute({i});
            picture.execute({i, "thumb", "derivatives/" + name + "_thumb.jpg"});
            picture.execute({i, "preview", "derivatives/" + name + "_preview.jpg"});
        }
        // Folder 200 takes remainder 0, so every object lands in exactly one folder: 500 in each
        // at 100,000 objects, 50 at 10,000.
        for (int f = 1; f <= 200; ++f) {
            db.execute(QStringLiteral("INSERT INTO folders (name) VALUES (?)"),
                       {QStringLiteral("Trench %1").arg(f)});
            db.execute(QStringLiteral("INSERT INTO folder_members (folder_id, object_id) "
                                      "SELECT ?, id FROM objects WHERE id % 200 = ?"),
                       {f, f % 200});
        }
        // A stride of 90 keeps the groups of three apart and inside the catalogue. At 100,000
        // objects the last group, g = 999, holds objects 89911 to 89913.
        for (int g = 0; g < count / 100; ++g) {
            db.execute(QStringLiteral("INSERT INTO fragment_groups (primary_id, display) VALUES (?, ?)"),
                       {g * 90 + 1, g % 2 ? "replace" : "extra"});
            // The group's id is taken from the insert just before, so no other insert may come
            // between the two statements.
            db.execute(QStringLiteral(
                           "UPDATE objects SET is_fragment = 1, fragment_group = ? WHERE id IN (?, ?, ?)"),
                       {db.lastInsertRowId(), g * 90 + 1, g * 90 + 2, g * 90 + 3});
        }
    });
}

// Members are destroyed in reverse order: the model goes before the defaults and library it was
// made from, and the directory is removed last.
struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<TessarinLibrary> library;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<AppModel> model;

    explicit Fixture(int objects) {
        library = TessarinLibrary::open(dir.filePath("Library"), true);
        fill(library->catalog(), objects);
        defaults = std::make_unique<UserDefaults>(dir.filePath("defaults.ini"));
        model = makeAppModel(library, *defaults);
        // Comes after the filling, because the benchmarks take their cards from grid() without
        // asking for a load themselves.
        model->part<SortModel>().reloaded();
    }
};

std::map<int, std::unique_ptr<Fixture>> fixtures; // one per size, ended before the application

// Builds a catalogue on the first call for its size and returns the same one afterwards. Callers
// do this before their timed loop, so the filling is not measured. Adding another size leaves
// earlier references valid, as std::map does not move its elements.
Fixture& fixture(int objects = objectCount) {
    auto& made = fixtures[objects];
    if (!made)
        made = std::make_unique<Fixture>(objects);
    return *made;
}

void BM_ReadGrid(benchmark::State& state) {
    const Catalog& catalog = fixture().library->catalog();
    const bool scale = state.range(0) != 0;
    const double cardQueryMs =
        bench::bestMs(3, [&] { benchmark::DoNotOptimize(cards(catalog, CardQuery())); });
    for (auto _ : state)
        benchmark::DoNotOptimize(readGrid(catalog, CardQuery(), scale));
    bench::reportAnchor(state, "card_query_ms", cardQueryMs);
}

// The card query alone, the largest share of a read.
void BM_CardQuery(benchmark::State& state) {
    const Catalog& catalog = fixture().library->catalog();
    for (auto _ : state)
        benchmark::DoNotOptimize(cards(catalog, CardQuery()));
}

// Lays out the cards and groups the model already holds, so the loop runs no card query of its
// own.
void BM_Layout(benchmark::State& state) {
    const AppModel& model = *fixture().model;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            layout(model.part<SortModel>().grid().cards, model.part<SortModel>().grid().groups));
}

// A rating change of one card under the newest-first order: re-read that card and patch it in place,
// beside the read of that one card alone.
void BM_PatchOneCard(benchmark::State& state) {
    const int objects = int(state.range(0));
    AppModel& model = *fixture(objects).model;
    const auto& cardsShown = model.part<SortModel>().grid().cards;
    // Copies the id out, since cardsShown refers to the model's own grid, which refreshCards
    // patches during the loop.
    const qint64 id = cardsShown.at(cardsShown.size() / 2).id;
    const Catalog& catalog = fixture(objects).library->catalog();
    const double readOneMs = bench::bestMs(
        20, [&] { benchmark::DoNotOptimize(cards(catalog, CardQuery(), std::vector<qint64>{id})); });
    int rating = 0;
    for (auto _ : state) {
        // The database write is kept out of the timing, which covers only refreshCards.
        state.PauseTiming();
        // Runs through 1, 2, 3, 4, 5, 0 and round again, so successive iterations never write the
        // same rating.
        rating = (rating + 1) % 6;
        catalog.writer().write([&](Connection& db) {
            db.execute(QStringLiteral("UPDATE objects SET rating = ? WHERE id = ?"), {rating, id});
        });
        state.ResumeTiming();
        model.part<SortModel>().refreshCards({id}, {});
    }
    bench::reportAnchor(state, "read_one_card_ms", readOneMs);
    state.counters["aim_ms"] = patchAimMs;
}

} // namespace

BENCHMARK(BM_ReadGrid)->Arg(0)->Arg(1)->ArgName("scale")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CardQuery)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchOneCard)
    ->Arg(10000)
    ->Arg(objectCount)
    ->ArgName("objects")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Under the program's own memory settings, which decide what each read faults in afresh.
int main(int argc, char** argv) {
    holdFreedPictureMemoryBriefly();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Without this the global map would outlive main, and its models would be destroyed after app.
    fixtures.clear();
    return 0;
}
