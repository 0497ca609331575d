#pragma once
// Helpers the benchmarks share: peak memory from a reset high-water mark, and a figure's ratio to
// the floor or anchor printed beside it in the same run.

#include "TessarinCore/Picture/LargeBuffers.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <string>

namespace bench {

// A size in the process's status (e.g. "VmRSS"), MiB.
inline double statusMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

// Peak resident memory since the last reset (VmHWM), MiB.
inline double peakResidentMiB() {
    return statusMiB("VmHWM");
}

// Resident memory now (VmRSS), MiB.
inline double residentMiB() {
    return statusMiB("VmRSS");
}

// Starts a new peak at the present resident size, so that fixtures made before are not counted.
inline void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// What the allocator holds, MiB: in use by the program, and freed but kept in its heaps (which
// `releaseFreedMemory` gives back).
struct HeapMiB {
    double inUse = 0;
    double freeKept = 0;
};
inline HeapMiB heapMiB() {
    const struct mallinfo2 info = mallinfo2();
    constexpr double mib = 1024.0 * 1024.0;
    return {double(info.uordblks + info.hblkhd) / mib, double(info.fordblks) / mib};
}

// The best wall-clock time of `runs` runs of `work`, milliseconds: an anchor measured in the run.
template <typename Work> double bestMs(int runs, Work&& work) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(
            best,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Turns libvips's operation cache off while it lives, so that libvips work done again reads and
// decodes again instead of handing back the result of the last time.
class VipsCacheOff {
public:
    VipsCacheOff() : kept(vips_cache_get_max()) { vips_cache_set_max(0); }
    ~VipsCacheOff() { vips_cache_set_max(kept); }
    VipsCacheOff(const VipsCacheOff&) = delete;
    VipsCacheOff& operator=(const VipsCacheOff&) = delete;

private:
    int kept;
};

// The best time of `runs` runs of libvips work with its operation cache off, milliseconds.
template <typename Work> double bestUncachedVipsMs(int runs, Work&& work) {
    const VipsCacheOff cacheOff;
    return bestMs(runs, work);
}

// Prints the anchor under `name` and the time of one iteration divided by it (`per` units of work
// an iteration), from the benchmark's own clock.
inline void reportAnchor(benchmark::State& state, const std::string& name, double anchorMs, double per = 1) {
    state.counters[name] = anchorMs;
    state.counters["ratio"] = benchmark::Counter(
        per * anchorMs / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace bench

// A benchmark's main under the program's own memory settings, so that a peak it prints is the
// program's and not what another allocator setting would keep.
#define TESSARIN_BENCHMARK_MAIN()                                                                            \
    int main(int argc, char** argv) {                                                                        \
        tessarin::holdFreedPictureMemoryBriefly();                                                           \
        benchmark::Initialize(&argc, argv);                                                                  \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                              \
            return 1;                                                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
