#pragma once

#include <functional>

namespace tessarin {

// Runs `work(first, last)` over bands of the rows 0 … rows − 1 on several threads at once and
// returns when all are done; small pictures run on the caller's thread. `work` must only touch its
// own rows.
void inRowBands(int rows, std::size_t pixelsPerRow, const std::function<void(int first, int last)>& work);

} // namespace tessarin
