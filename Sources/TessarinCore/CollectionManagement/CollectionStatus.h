#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

struct ProcedureEntry;

// What an object's procedure entries add up to: where it is, whether it is lent out, its latest
// condition, whether it is missing and whether it has left the collection.
struct CollectionStatus {
    std::optional<std::vector<QString>> location;
    std::optional<QString> locationSince;
    std::optional<QString> onLoanTo;
    std::optional<QString> onLoanUntil;
    std::optional<QString> condition;
    std::optional<QString> conditionOn;
    bool missing = false;
    std::optional<QString> deaccessioned;

    // The status after applying the entries, in any order given, oldest day first.
    static CollectionStatus from(const std::vector<ProcedureEntry>& entries);

    bool operator==(const CollectionStatus&) const = default;
};

} // namespace tessarin
