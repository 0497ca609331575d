#pragma once

#include "TessarinCatalog/Logging/CatalogLogging.h"

#include <exception>

namespace tessarin {

// Sets `into` to what `read` returns; a read that throws is logged under `doing` and leaves `into`
// as it was, so that one unreadable fact empties only its own part of what a view shows.
template <typename Value, typename Read> void readFact(Value& into, const char* doing, Read read) {
    try {
        into = read();
    } catch (const std::exception& error) {
        logCaught(logCatalog, doing, error);
    }
}

} // namespace tessarin
