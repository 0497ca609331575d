// Opening an up-to-date catalogue, and what one write transaction costs on top of its statement.
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

using namespace tessarin;

namespace {

QString catalogueIn(const QTemporaryDir& dir) {
    return QDir(dir.path()).filePath(Catalog::fileName);
}

void BM_OpenUpToDateCatalogue(benchmark::State& state) {
    QTemporaryDir dir;
    Catalog::open(catalogueIn(dir));
    for (auto _ : state) {
        auto catalog = Catalog::open(catalogueIn(dir));
        benchmark::DoNotOptimize(catalog.get());
    }
}
BENCHMARK(BM_OpenUpToDateCatalogue)->Unit(benchmark::kMillisecond);

void insertObjects(const Catalog& catalog, int count) {
    catalog.writer().write([&](Connection& db) {
        Statement insert =
            db.prepare("INSERT INTO objects (uid, sha256, original_path, filename) VALUES (?, 'x', ?, ?)");
        for (int i = 0; i < count; ++i)
            insert.execute({QStringLiteral("u%1").arg(i), QStringLiteral("/o/%1.jpg").arg(i),
                            QStringLiteral("%1.jpg").arg(i)});
    });
}

// An empty write: BEGIN IMMEDIATE, COMMIT and the commit count.
void BM_EmptyWriteTransaction(benchmark::State& state) {
    QTemporaryDir dir;
    auto catalog = Catalog::open(catalogueIn(dir));
    for (auto _ : state)
        catalog->writer().write([](Connection&) {});
}
BENCHMARK(BM_EmptyWriteTransaction)->Unit(benchmark::kMicrosecond);

// One small update (a rating, which also stamps the object) in its own write.
void BM_RatingInOwnWrite(benchmark::State& state) {
    QTemporaryDir dir;
    auto catalog = Catalog::open(catalogueIn(dir));
    insertObjects(*catalog, 1000);
    qint64 i = 0;
    for (auto _ : state) {
        catalog->writer().write([&](Connection& db) {
            db.execute("UPDATE objects SET rating = ? WHERE id = ?", {int(i % 6), i % 1000 + 1});
        });
        ++i;
    }
}
BENCHMARK(BM_RatingInOwnWrite)->Unit(benchmark::kMicrosecond);

// The same update, many to one write: the difference to the above is the transaction's overhead.
void BM_RatingInSharedWrite(benchmark::State& state) {
    QTemporaryDir dir;
    auto catalog = Catalog::open(catalogueIn(dir));
    insertObjects(*catalog, 1000);
    catalog->writer().write([&](Connection& db) {
        Statement update = db.prepare("UPDATE objects SET rating = ? WHERE id = ?");
        qint64 i = 0;
        for (auto _ : state) {
            update.execute({int(i % 6), i % 1000 + 1});
            ++i;
        }
    });
}
BENCHMARK(BM_RatingInSharedWrite)->Unit(benchmark::kMicrosecond);

void BM_PointRead(benchmark::State& state) {
    QTemporaryDir dir;
    auto catalog = Catalog::open(catalogueIn(dir));
    insertObjects(*catalog, 1000);
    qint64 i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalog->writer().read([&](Connection& db) {
            return db.fetchValue("SELECT filename FROM objects WHERE id = ?", {++i % 1000 + 1});
        }));
    }
}
BENCHMARK(BM_PointRead)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
