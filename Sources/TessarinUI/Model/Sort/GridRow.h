#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"

#include <variant>

namespace tessarin {

// One cell of the sort grid: an object's card, or a tile standing for a fragment group.
struct GridRow {
    std::variant<ObjectCard, FragmentGroup> payload;

    bool isGroup() const { return std::holds_alternative<FragmentGroup>(payload); }
    const ObjectCard* card() const { return std::get_if<ObjectCard>(&payload); }
    const FragmentGroup* group() const { return std::get_if<FragmentGroup>(&payload); }
    // The object id, or the negated group id, so the two kinds never share an id.
    qint64 id() const { return isGroup() ? -group()->id : card()->id; }
    bool operator==(const GridRow&) const = default;
};

} // namespace tessarin
