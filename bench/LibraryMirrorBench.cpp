// The phone's library frame: a whole library's snapshot built, hashed and written, as a phone that
// asks for the library waits for it.
#include "TessarinCatalog/Capture/LibraryMirror.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace tessarin;

namespace {

// The library is filled once per run, before the timed loop; each iteration then builds the whole
// message again.
void BM_LibraryMessage(benchmark::State& state) {
    QTemporaryDir dir;
    const auto library = TessarinLibrary::open(dir.filePath("lib"), true);
    library->catalog().writer().write([&](Connection& db) {
        // The recursive query counts from 1 up to the bound size, so one statement makes all the
        // rows: i = 7 gives uid-7, n7.jpg and rating 1.
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                   "INSERT INTO objects (uid, sha256, original_path, filename, rating) "
                   "SELECT 'uid-' || i, 'sha', '/nowhere', 'n' || i || '.jpg', i % 6 FROM n",
                   {qint64(state.range(0))});
        db.execute(
            "INSERT INTO metadata (object_id, field, value) SELECT id, 'material', 'bronze' FROM objects");
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(libraryMessage(*library).payload.size());
    // Reports objects per second rather than messages: three iterations over 1,000 objects count
    // as 3,000 items, which makes the two sizes directly comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LibraryMessage)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
