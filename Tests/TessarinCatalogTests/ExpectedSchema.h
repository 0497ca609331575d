#pragma once

#include <vector>

// The catalogue at version 25: as its documentation lists it at version 24, with the program's own
// card facts of 25, written out independently of the migrations that build it.
namespace tessarin::test::expected {

struct Column {
    const char* name;
    const char* type;
    bool notNull;
    const char* defaultValue; // as SQLite reports it; nullptr for none
    int primaryKey;           // position in the primary key, 0 when not part of it
};

struct Table {
    const char* name;
    std::vector<Column> columns;
};

struct Index {
    const char* table;
    const char* name; // nullptr for the index SQLite makes for a UNIQUE or PRIMARY KEY constraint
    const char* columns;
    bool unique;
    bool partial;
};

struct ForeignKey {
    const char* table;
    const char* from;
    const char* references;
    const char* onDelete;
};

const std::vector<Table>& tables();
const std::vector<Index>& indexes();
const std::vector<ForeignKey>& foreignKeys();
const std::vector<const char*>& triggers();

} // namespace tessarin::test::expected
