// A photographer's walk through the edit step, as an hour's work compressed: a dozen 24-megapixel
// photographs, each with a look, opened one after another on the Measure and the Exposure tabs for
// many rounds, waiting after each step until its developing is done. Reports the resident memory after
// the first round and after the last, and the largest seen: with bounded caches the figure levels
// off after the first round instead of growing with every step: the growth after the first round is
// printed beside its aim of none.

#include "WindowBenchSupport.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCore/Picture/LargeBuffers.h"
#include "TessarinCore/Picture/Presentation.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <malloc.h>

using namespace tessarin;

namespace {

constexpr int photographCount = 12;

int rounds() {
    const int asked = qEnvironmentVariableIntValue("TESSARIN_WALK_BENCH_ROUNDS");
    return asked > 0 ? asked : 10;
}

void WalkThroughTheEditStep(benchmark::State& state) {
    QTemporaryDir root;
    const QStringList files = bench::cameraPhotographs(root.path(), photographCount);
    const auto library = TessarinLibrary::open(root.path() + "/Library", true);
    importFiles(*library, files, std::nullopt);
    const auto ids = library->catalog().writer().read([](Connection& db) {
        std::vector<qint64> list;
        for (const SqlValue& id : db.fetchColumn(QStringLiteral("SELECT id FROM objects ORDER BY id")))
            list.push_back(id.toInt());
        return list;
    });
    Presentation look;
    look.exposure = 0.3;
    for (qint64 id : ids)
        setPresentation(library->catalog(), id, look, false);
    UserDefaults defaults(root.filePath("defaults.ini"));

    for (auto _ : state) {
        auto model = makeAppModel(library, defaults);
        ContentView window(*model, ViewEnv{});
        window.resize(1280, 800);
        window.show();
        bench::waitUntilIdle(*model);
        const double atStart = bench::residentMiB();
        SortState& sort = model->part<SortState>();
        double afterFirstRound = 0;
        double largest = atStart;
        for (int round = 0; round < rounds(); ++round) {
            for (qint64 id : ids) {
                sort.openOn(id, round % 2 == 0 ? EditTab::measure : EditTab::exposure);
                bench::waitUntilIdle(*model);
                largest = std::max(largest, bench::residentMiB());
            }
            if (round == 0)
                afterFirstRound = bench::residentMiB();
        }
        state.counters["rss_at_start_mib"] = atStart;
        state.counters["rss_after_first_round_mib"] = afterFirstRound;
        const double afterLastRound = bench::residentMiB();
        state.counters["rss_after_last_round_mib"] = afterLastRound;
        state.counters["growth_after_first_round_mib"] = afterLastRound - afterFirstRound;
        state.counters["aim_growth_after_first_round_mib"] = 0;
        state.counters["rss_largest_mib"] = largest;
        // What is left once the allocator hands its free pages back: the rest is held by the program.
        malloc_trim(0);
        state.counters["rss_after_trim_mib"] = bench::residentMiB();
        state.counters["steps"] = double(rounds() * ids.size());
    }
}
BENCHMARK(WalkThroughTheEditStep)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    holdFreedPictureMemoryBriefly();
    return bench::runWindowBenchmarks(argc, argv);
}
