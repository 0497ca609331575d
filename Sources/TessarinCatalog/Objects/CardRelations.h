#pragma once

#include <QtGlobal>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tessarin {

class Connection;

// The values of one card that live in other tables than `objects` and are not kept on its row.
struct CardRelationValues {
    int viewCount = 0;
    int noteCount = 0;
    std::optional<double> turn;
    bool available = true;

    bool operator==(const CardRelationValues&) const = default;
};

// The sort grid's relation tables, each walked in object order beside the cards it completes: a card
// costs a step or two per table instead of a look-up in a map built from the whole table, and a card
// far ahead of a cursor makes it seek through the table's index, so that a few cards read only
// their own rows. Runs inside the caller's read, so that the relations and the cards come from one
// snapshot, and lives no longer than that read.
class CardRelations {
public:
    explicit CardRelations(Connection& db);
    ~CardRelations();
    CardRelations(const CardRelations&) = delete;
    CardRelations& operator=(const CardRelations&) = delete;

    // The values of one object; objects are asked for in ascending id order.
    CardRelationValues of(qint64 object);

private:
    struct Cursors;
    std::unique_ptr<Cursors> cursors_;
};

// The live members of each of these fragment groups that has any, ascending by group.
std::vector<std::pair<qint64, int>> fragmentCounts(Connection& db, std::vector<qint64> groups);

} // namespace tessarin
