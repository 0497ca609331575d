#pragma once

#include <vector>

namespace tessarin {

class Connection;

// Indexes that serve bulk reads and are no part of the catalogue's layout: made when the catalogue
// opens if missing, so that adding one never changes the catalogue's version. Every such index is
// listed here and nowhere else.
namespace ReadIndexes {

struct ReadIndex {
    const char* name;
    const char* table;
    // The indexed columns, comma-separated, as SQLite's index_info lists them.
    const char* columns;
    const char* definition;
};

const std::vector<ReadIndex>& all();

// Creates the missing ones and drops retired ones; runs outside any transaction.
void create(Connection& db);

} // namespace ReadIndexes
} // namespace tessarin
