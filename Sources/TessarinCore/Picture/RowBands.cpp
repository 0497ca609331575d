/*
 * Splits a run of rows into contiguous bands, works the first band on the calling thread and joins
 * the others before returning, so `work` may refer to the caller's locals.
 */
#include "TessarinCore/Picture/RowBands.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace tessarin {

namespace {

// Below this many pixels a thread costs more than it saves.
constexpr std::size_t pixelsPerThread = 1 << 18;

} // namespace

void inRowBands(int rows, std::size_t pixelsPerRow, const std::function<void(int, int)>& work) {
    if (rows <= 0)
        return;
    const std::size_t pixels = std::size_t(rows) * std::max<std::size_t>(pixelsPerRow, 1);
    const int threads =
        int(std::min<std::size_t>({std::size_t(std::max(1u, std::thread::hardware_concurrency())),
                                   pixels / pixelsPerThread + 1, std::size_t(rows)}));
    if (threads <= 1) {
        work(0, rows);
        return;
    }
    std::vector<std::thread> running;
    // Rounded up, so fewer bands than `threads` can result: 9 rows for 4 threads give bands 0–3,
    // 3–6 and 6–9.
    const int band = (rows + threads - 1) / threads;
    for (int first = band; first < rows; first += band)
        running.emplace_back(work, first, std::min(rows, first + band));
    work(0, std::min(rows, band));
    for (std::thread& thread : running)
        thread.join();
}

} // namespace tessarin
