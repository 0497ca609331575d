// The sort grid's reads on a catalogue of 100,000 objects (CARD_BENCH_OBJECTS sets another count), beside the
// bare reads they stand on: the default card query, the card query under a common and a rare search word, and
// the collections with their counts, the first page of the grid and one card read again; as floors, the live
// ids alone and the full-text match alone, each also printed beside the read it floors, with the ratio and
// the aim. For the million-object figures, fill that catalogue once and keep it:
//   CARD_BENCH_OBJECTS=1000000 CARD_BENCH_KEEP=build/cards-1000000.sqlite build/bench/CardQueryBench
#include "BenchSupport.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/ObjectCards.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace tessarin;

namespace {

int objectCount() {
    static const int count = qEnvironmentVariableIntValue("CARD_BENCH_OBJECTS") > 0
                                 ? qEnvironmentVariableIntValue("CARD_BENCH_OBJECTS")
                                 : 100000;
    return count;
}

const char* const materials[] = {"bronze", "iron", "clay", "bone", "glass", "flint", "amber", "silver"};

void fill(const Catalog& catalog) {
    catalog.writer().write([](Connection& db) {
        Statement object = db.prepare(QStringLiteral(
            "INSERT INTO objects (uid, sha256, original_path, filename, camera, width, height, exif_json, "
            "auto_dims_json, rating, flag, color_label, note, created_at, view_of) "
            "VALUES (?, 'sha', ?, ?, 'Nikon Z7', 6000, 4000, ?, ?, ?, ?, ?, ?, ?, ?)"));
        Statement value =
            db.prepare(QStringLiteral("INSERT INTO metadata (object_id, field, value) VALUES (?, ?, ?)"));
        Statement calibration =
            db.prepare(QStringLiteral("INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, "
                                      "ref_real_mm) VALUES (?, 8.5, 850, 100)"));
        Statement thumb = db.prepare(
            QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'thumb', ?)"));
        for (int i = 1; i <= objectCount(); ++i) {
            const QString name = QStringLiteral("IMG_%1.NEF").arg(i, 6, 10, QLatin1Char('0'));
            const bool view = i % 20 == 0;
            object.execute(
                {QStringLiteral("uid-%1").arg(i), "/photos/" + name, name,
                 R"J({"_depth":"ushort","_space":"rgb16","ProfileDescription":"Adobe RGB (1998)"})J",
                 R"({"bbox":{"x":10,"y":10,"w":800,"h":500},"imgW":2000,"imgH":1333})", i % 6,
                 i % 7 == 0    ? SqlValue("pick")
                 : i % 11 == 0 ? SqlValue("reject")
                               : SqlValue(),
                 i % 5 == 0 ? SqlValue("red") : SqlValue(), i % 9 == 0 ? SqlValue("check glaze") : SqlValue(),
                 QStringLiteral("2024-01-01 00:00:00"), view ? SqlValue(qint64(i - 1)) : SqlValue()});
            const QString material = QLatin1String(materials[i % 8]);
            value.execute({i, "title", material + QStringLiteral(" find no. %1").arg(i)});
            value.execute(
                {i, "site", i % 10000 == 0 ? QStringLiteral("Uppåkra hoard") : QStringLiteral("Lund")});
            if (i % 3 == 0)
                calibration.execute({i});
            thumb.execute({i, "/thumbs/" + name + ".jpg"});
        }
        // Folder f holds the objects whose id leaves f over when divided by 200 (folder 200: none over),
        // all put in one pass over the objects.
        for (int f = 1; f <= 200; ++f)
            db.execute(QStringLiteral("INSERT INTO folders (id, name) VALUES (?, ?)"),
                       {f, QStringLiteral("Trench %1").arg(f)});
        db.execute(QStringLiteral("INSERT INTO folder_members (folder_id, object_id) "
                                  "SELECT CASE id % 200 WHEN 0 THEN 200 ELSE id % 200 END, id FROM objects "
                                  "ORDER BY 1, 2"));
        for (int g = 0; g < objectCount() / 100; ++g) {
            db.execute(QStringLiteral("INSERT INTO fragment_groups (primary_id) VALUES (?)"), {g * 90 + 1});
            db.execute(QStringLiteral(
                           "UPDATE objects SET is_fragment = 1, fragment_group = ? WHERE id IN (?, ?, ?)"),
                       {db.lastInsertRowId(), g * 90 + 1, g * 90 + 2, g * 90 + 3});
        }
    });
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Catalog> catalog;
    // CARD_BENCH_KEEP names a catalogue file to fill once and reuse, so that repeated runs skip the fill.
    Fixture() {
        const QByteArray keep = qgetenv("CARD_BENCH_KEEP");
        catalog = Catalog::open(keep.isEmpty() ? dir.filePath(Catalog::fileName) : QString::fromUtf8(keep));
        if (catalog->writer().read(
                [](Connection& db) { return db.fetchValue("SELECT count(*) FROM objects").toInt(); }) == 0)
            fill(*catalog);
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

CardQuery searching(const char* text) {
    CardQuery query;
    query.search = QString::fromUtf8(text);
    return query;
}

void readLiveIds(const Catalog& catalog) {
    auto ids = catalog.writer().read([](Connection& db) {
        return db.fetchColumn(QStringLiteral("SELECT id FROM objects WHERE deleted_at IS NULL"));
    });
    benchmark::DoNotOptimize(ids);
}

void matchIds(const Catalog& catalog, const char* term) {
    auto ids = catalog.writer().read([&](Connection& db) {
        return db.fetchColumn(QStringLiteral("SELECT rowid FROM objects_fts WHERE objects_fts MATCH ?"),
                              {QString::fromUtf8(term)});
    });
    benchmark::DoNotOptimize(ids);
}

void BM_FloorLiveIds(benchmark::State& state) {
    const Catalog& catalog = *fixture().catalog;
    for (auto _ : state)
        readLiveIds(catalog);
}

void BM_CardQueryDefault(benchmark::State& state) {
    const Catalog& catalog = *fixture().catalog;
    const double floorMs = bench::bestMs(5, [&] { readLiveIds(catalog); });
    for (auto _ : state)
        benchmark::DoNotOptimize(cards(catalog, CardQuery()));
    bench::reportAnchor(state, "live_ids_ms", floorMs);
    state.counters["aim_ratio"] = 3;
}

// What an empty grid shows first of a large library: the first cards in its order.
void BM_FirstPage(benchmark::State& state) {
    const Catalog& catalog = *fixture().catalog;
    for (auto _ : state)
        benchmark::DoNotOptimize(cards(catalog, CardQuery(), std::nullopt, 200));
    state.counters["aim_ms"] = 200;
}

// What the grid reads again after one object's record changed: that one card, wherever it stands.
void BM_OneCard(benchmark::State& state) {
    const Catalog& catalog = *fixture().catalog;
    const std::vector<qint64> edited{objectCount() / 2 + 1};
    for (auto _ : state)
        benchmark::DoNotOptimize(cards(catalog, CardQuery(), edited));
    state.counters["aim_ms"] = 2;
}

void BM_FloorMatch(benchmark::State& state, const char* term) {
    const Catalog& catalog = *fixture().catalog;
    for (auto _ : state)
        matchIds(catalog, term);
}

// In one read (parts:1) and in the three parts the grid reads side by side (parts:3).
void BM_CardQuerySearch(benchmark::State& state, const char* text, const char* term) {
    const Catalog& catalog = *fixture().catalog;
    const CardQuery query = searching(text);
    const int parts = int(state.range(0));
    const double floorMs = bench::bestMs(5, [&] { matchIds(catalog, term); });
    for (auto _ : state)
        benchmark::DoNotOptimize(cardsInParts(catalog, query, parts));
    bench::reportAnchor(state, "fts_match_ms", floorMs);
    state.counters["aim_ratio"] = 10;
}

void BM_CollectionCounts(benchmark::State& state) {
    const Catalog& catalog = *fixture().catalog;
    for (auto _ : state)
        benchmark::DoNotOptimize(folders(catalog));
}

} // namespace

BENCHMARK(BM_FloorLiveIds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardQueryDefault)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneCard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FloorMatch, common, "bronze*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CardQuerySearch, common, "Bronze", "bronze*")
    ->Arg(1)
    ->Arg(3)
    ->ArgName("parts")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FloorMatch, rare, "uppakra*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CardQuerySearch, rare, "Uppåkra", "uppakra*")
    ->Arg(1)
    ->Arg(3)
    ->ArgName("parts")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CollectionCounts)->Unit(benchmark::kMillisecond);

TESSARIN_BENCHMARK_MAIN();
