// The sort grid of a catalogue of 100,000 objects: one full read (with and without the scale facts
// of the at-scale view), the layout of its rows, and the patch of one changed card without a full read.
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

constexpr int objectCount = 100000;

void fill(const Catalog& catalog) {
    catalog.writer().write([](Connection& db) {
        Statement object = db.prepare(QStringLiteral("INSERT INTO objects (uid, sha256, original_path, "
                                                     "filename, width, height, auto_dims_json, rating, flag, "
                                                     "color_label, created_at) VALUES (?, 'sha', ?, ?, 6000, "
                                                     "4000, ?, ?, ?, ?, '2024-01-01 00:00:00')"));
        Statement calibration = db.prepare(QStringLiteral(
            "INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm, is_metric_valid) "
            "VALUES (?, 8.5, 850, 100, 1)"));
        Statement picture =
            db.prepare(QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, ?, ?)"));
        for (int i = 1; i <= objectCount; ++i) {
            const QString name = QStringLiteral("IMG_%1.NEF").arg(i, 6, 10, QLatin1Char('0'));
            object.execute({QStringLiteral("uid-%1").arg(i), "/photos/" + name, name,
                            R"({"bbox":{"x":10,"y":10,"w":800,"h":500},"imgW":2000,"imgH":1333})", i % 6,
                            i % 7 == 0 ? SqlValue("pick") : SqlValue(),
                            i % 5 == 0 ? SqlValue("red") : SqlValue()});
            if (i % 3 == 0)
                calibration.execute({i});
            picture.execute({i, "thumb", "derivatives/" + name + "_thumb.jpg"});
            picture.execute({i, "preview", "derivatives/" + name + "_preview.jpg"});
        }
        for (int f = 1; f <= 200; ++f) {
            db.execute(QStringLiteral("INSERT INTO folders (name) VALUES (?)"),
                       {QStringLiteral("Trench %1").arg(f)});
            db.execute(QStringLiteral("INSERT INTO folder_members (folder_id, object_id) "
                                      "SELECT ?, id FROM objects WHERE id % 200 = ?"),
                       {f, f % 200});
        }
        for (int g = 0; g < 1000; ++g) {
            db.execute(QStringLiteral("INSERT INTO fragment_groups (primary_id, display) VALUES (?, ?)"),
                       {g * 90 + 1, g % 2 ? "replace" : "extra"});
            db.execute(QStringLiteral(
                           "UPDATE objects SET is_fragment = 1, fragment_group = ? WHERE id IN (?, ?, ?)"),
                       {db.lastInsertRowId(), g * 90 + 1, g * 90 + 2, g * 90 + 3});
        }
    });
}

struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<TessarinLibrary> library;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<AppModel> model;

    Fixture() {
        library = TessarinLibrary::open(dir.filePath("Library"), true);
        fill(library->catalog());
        defaults = std::make_unique<UserDefaults>(dir.filePath("defaults.ini"));
        model = makeAppModel(library, *defaults);
        model->part<SortModel>().reloaded();
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

void BM_ReadGrid(benchmark::State& state) {
    const Catalog& catalog = fixture().library->catalog();
    const bool scale = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(readGrid(catalog, CardQuery(), scale));
}

// The card query alone, the largest share of a read.
void BM_CardQuery(benchmark::State& state) {
    const Catalog& catalog = fixture().library->catalog();
    for (auto _ : state)
        benchmark::DoNotOptimize(cards(catalog, CardQuery()));
}

void BM_Layout(benchmark::State& state) {
    const AppModel& model = *fixture().model;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            layout(model.part<SortModel>().grid().cards, model.part<SortModel>().grid().groups));
}

// A rating change of one card under the newest-first order: re-read that card and patch it in place.
void BM_PatchOneCard(benchmark::State& state) {
    AppModel& model = *fixture().model;
    const qint64 id = model.part<SortModel>().grid().cards.at(size_t(objectCount / 2)).id;
    for (auto _ : state)
        model.part<SortModel>().refreshCards({id}, {});
}

} // namespace

BENCHMARK(BM_ReadGrid)->Arg(0)->Arg(1)->ArgName("scale")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchOneCard)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
