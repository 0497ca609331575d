#pragma once

namespace tessarin {

// A photograph worked on at full size (developed for an export, read for its focus) holds a few
// hundred megabytes while it is; two such on different threads at once would hold their sum. Each
// waits for its turn while one of these lives; a thread that already has the turn goes on.
class FullSizeTurn {
public:
    FullSizeTurn();
    ~FullSizeTurn();
    FullSizeTurn(const FullSizeTurn&) = delete;
    FullSizeTurn& operator=(const FullSizeTurn&) = delete;
};

} // namespace tessarin
