// How often the object is found on photographs no one chose, and how true the scale is: scenes drawn
// from seeds (grounds, objects, references, light, lens and keystone all drawn; see SceneGenerator),
// written as a camera writes them and read as the catalogue reads them, through its board reading
// and its object finding. Prints each rate with its worst case and the scenes that failed.
//
// The finder and the placed-marker scale were tuned on the scenes of seeds 1000 to 1239 ("tuning");
// the figures that count are those of seeds 7000 to 7239 ("heldOut"), which no tuning and no test
// used. Seeds 20000 to 20239 ("wider") widen the tuning: a rule found on one of the two ranges is
// checked on the other before it is kept. The core and catalogue tests use seeds from 9000 on.
//
// While mending one kind of scene, TESSARIN_ACCURACY_SEEDS="1026,1030-1040" reads only those seeds of
// each range, and TESSARIN_ACCURACY_WORKERS sets how many scenes are read at once (3 unless set).
// TESSARIN_ACCURACY_GROUND="sand" (a ground as the scenes' descriptions name it) lays every scene of a
// range on that ground, TESSARIN_ACCURACY_KIND="sherd" (a kind as they name it) makes every scene's
// object one of that kind, TESSARIN_ACCURACY_REFERENCES="board" ("loose tiles", "tile sheet", "none")
// gives every scene those references (on a board the object lies on its paper), and accuracy/pool reads seeds
// from TESSARIN_ACCURACY_POOL on (30000 unless set), a range none of the three holds: for checking a rule on
// many scenes of its kind.
#include "../Tests/Support/Pictures/SceneVerdict.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

using namespace tessarin;
using namespace tessarin::test;

namespace {

constexpr unsigned tuningSeeds = 1000, heldOutSeeds = 7000, widerSeeds = 20000, sceneCount = 240;

unsigned poolSeeds() {
    const int asked = qEnvironmentVariableIntValue("TESSARIN_ACCURACY_POOL");
    return asked > 0 ? unsigned(asked) : 30000;
}

// The choice an environment variable names, read by `named`, into `wish`; a name that names nothing
// stops the run.
template <typename T, typename Named>
void wishedFrom(const char* variable, const char* what, Named named, std::optional<T>& wish) {
    const QString asked = qEnvironmentVariable(variable);
    if (asked.isEmpty())
        return;
    wish = named(asked);
    if (!wish)
        qFatal("%s names no %s: %s", variable, what, qPrintable(asked));
}

Scenes::Wish wished() {
    Scenes::Wish wish;
    wishedFrom("TESSARIN_ACCURACY_GROUND", "ground", Scenes::groundNamed, wish.ground);
    wishedFrom("TESSARIN_ACCURACY_KIND", "kind", Scenes::kindNamed, wish.kind);
    wishedFrom("TESSARIN_ACCURACY_REFERENCES", "references", Scenes::referencesNamed, wish.references);
    return wish;
}

int workers() {
    const int asked = qEnvironmentVariableIntValue("TESSARIN_ACCURACY_WORKERS");
    return asked > 0 ? asked : 3;
}

// The seeds of [first, first + sceneCount) to read: all of them unless TESSARIN_ACCURACY_SEEDS names some.
std::vector<unsigned> seedsFrom(unsigned first) {
    std::vector<unsigned> seeds;
    const QString asked = qEnvironmentVariable("TESSARIN_ACCURACY_SEEDS");
    const auto wanted = [&](unsigned seed) {
        if (asked.isEmpty())
            return true;
        for (const QString& item : asked.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList ends = item.trimmed().split(QLatin1Char('-'));
            const unsigned low = ends.first().toUInt(), high = ends.last().toUInt();
            if (seed >= low && seed <= high)
                return true;
        }
        return false;
    };
    for (unsigned seed = first; seed < first + sceneCount; ++seed)
        if (wanted(seed))
            seeds.push_back(seed);
    return seeds;
}

struct Result {
    Scenes::Scene scene;
    Scenes::Verdict verdict;
    bool fromRaw = false;
};

std::vector<Result> readAll(unsigned first) {
    QTemporaryDir folder;
    std::vector<Result> results;
    std::mutex guard;
    const std::vector<unsigned> seeds = seedsFrom(first);
    const Scenes::Wish wish = wished();
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers(); ++w)
        threads.emplace_back([&] {
            for (size_t k = next++; k < seeds.size(); k = next++) {
                const Scenes::Scene scene = Scenes::generate(seeds[k], wish);
                const Scenes::Written written = Scenes::write(scene, folder.path());
                std::vector<Result> here{{scene, Scenes::judge(scene, written), false}};
                if (scene.raw)
                    here.push_back({scene, Scenes::judge(scene, written, true), true});
                const std::lock_guard<std::mutex> lock(guard);
                results.insert(results.end(), here.begin(), here.end());
            }
        });
    for (std::thread& t : threads)
        t.join();
    std::sort(results.begin(), results.end(), [](const Result& a, const Result& b) {
        return std::pair(a.scene.seed, a.fromRaw) < std::pair(b.scene.seed, b.fromRaw);
    });
    return results;
}

double median(std::vector<double> values) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double worstOf(const std::vector<double>& values) {
    double worst = 0;
    for (double v : values)
        worst = std::max(worst, std::abs(v));
    return worst;
}

void accuracy(benchmark::State& state, unsigned first) {
    std::vector<Result> results;
    for (auto _ : state)
        results = readAll(first);
    int withBoard = 0, heldWithBoard = 0, withoutBoard = 0, heldWithoutBoard = 0;
    int whole = 0, onReference = 0, missed = 0, placedBoards = 0, boardsRead = 0;
    double worstWithBoard = 0, worstWithoutBoard = 0;
    std::vector<double> tileErrors, boardErrors;
    std::printf("\nSeeds %u to %u, %zu readings (DNG scenes read twice):\n", first, first + sceneCount - 1,
                results.size());
    for (const Result& r : results) {
        const Scenes::Verdict& v = r.verdict;
        const bool read = v.board.has_value();
        const double boxError =
            v.found ? std::max(std::abs(v.lengthErrorPct), std::abs(v.breadthErrorPct)) : INFINITY;
        (read ? withBoard : withoutBoard)++;
        (read ? heldWithBoard : heldWithoutBoard) += v.boxHolds;
        double& worst = read ? worstWithBoard : worstWithoutBoard;
        worst = std::max(worst, boxError);
        whole += v.wholePicture;
        onReference += v.onReference;
        missed += !v.found;
        if (read && v.scaleErrorPct) {
            if (r.scene.references == Scenes::References::board) {
                ++boardsRead;
                boardErrors.push_back(*v.scaleErrorPct);
                placedBoards += v.board->geometrySource != QLatin1String("nominal");
            } else if (r.scene.references == Scenes::References::looseTiles) {
                tileErrors.push_back(*v.scaleErrorPct);
            }
        }
        const bool scaleOff =
            read && v.scaleErrorPct &&
            ((r.scene.references == Scenes::References::looseTiles && std::abs(*v.scaleErrorPct) > 0.2) ||
             (r.scene.references == Scenes::References::board &&
              (std::abs(*v.scaleErrorPct) > 0.03 || v.board->geometrySource != QLatin1String("nominal"))));
        if (!v.boxHolds || scaleOff)
            std::printf(
                "  %s%s\n    board %s%s; %s\n", qPrintable(r.scene.description), r.fromRaw ? " (DNG)" : "",
                read ? qPrintable(v.board->geometrySource) : "refused: ",
                read ? qPrintable(QStringLiteral(" %1 %").arg(*v.scaleErrorPct, 0, 'f', 3))
                     : qPrintable(v.refused),
                v.found
                    ? qPrintable(QStringLiteral("box %1 % long, %2 % broad%3%4")
                                     .arg(v.lengthErrorPct, 0, 'f', 2)
                                     .arg(v.breadthErrorPct, 0, 'f', 2)
                                     .arg(v.wholePicture ? QStringLiteral(", the whole picture") : QString())
                                     .arg(v.onReference ? QStringLiteral(", on a reference") : QString()))
                    : qPrintable(QStringLiteral("no object: ") + v.notFound));
    }
    const auto rate = [](int held, int of) { return of ? 100.0 * held / of : 100.0; };
    std::printf("Box within 2 %%, board read:     %d of %d (%.1f %%), worst side %.1f %%\n", heldWithBoard,
                withBoard, rate(heldWithBoard, withBoard), worstWithBoard);
    std::printf("Box within 2 %%, no board read:  %d of %d (%.1f %%), worst side %.1f %%\n", heldWithoutBoard,
                withoutBoard, rate(heldWithoutBoard, withoutBoard), worstWithoutBoard);
    std::printf("The whole picture: %d; on a reference: %d; nothing found: %d\n", whole, onReference, missed);
    std::printf("Loose tiles' scale at the object: %zu read, median |error| %.3f %%, worst %.3f %%\n",
                tileErrors.size(), median([&] {
                    std::vector<double> a;
                    for (double e : tileErrors)
                        a.push_back(std::abs(e));
                    return a;
                }()),
                worstOf(tileErrors));
    std::printf("Boards' scale at the object: %d read, worst %.3f %%; read as placed markers: %d\n",
                boardsRead, worstOf(boardErrors), placedBoards);
    state.counters["boxWithBoardPct"] = rate(heldWithBoard, withBoard);
    state.counters["boxWithoutBoardPct"] = rate(heldWithoutBoard, withoutBoard);
    state.counters["wholePicture"] = whole;
    state.counters["onReference"] = onReference;
    state.counters["tileScaleWorstPct"] = worstOf(tileErrors);
    state.counters["boardScaleWorstPct"] = worstOf(boardErrors);
    state.counters["boardsAsPlaced"] = placedBoards;
}

BENCHMARK_CAPTURE(accuracy, tuning, tuningSeeds)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(accuracy, heldOut, heldOutSeeds)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(accuracy, wider, widerSeeds)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(accuracy, pool, poolSeeds())->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
