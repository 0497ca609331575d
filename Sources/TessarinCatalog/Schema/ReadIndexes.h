#pragma once

#include <vector>

namespace tessarin {

class Connection;

// Indexes that serve the grid's bulk reads, beyond the layout's own: made by their own recorded
// migration, so that the file says which it holds. Changing this list takes a new migration. Every
// such index is listed here and nowhere else.
namespace ReadIndexes {

struct ReadIndex {
    const char* name;
    const char* table;
    // The indexed columns, comma-separated, as SQLite's index_info lists them.
    const char* columns;
    const char* definition;
};

const std::vector<ReadIndex>& all();

// Creates the missing ones and drops retired ones; runs inside the migration's transaction.
void create(Connection& db);

} // namespace ReadIndexes
} // namespace tessarin
