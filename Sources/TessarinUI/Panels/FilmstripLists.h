#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// The lists the filmstrip walks along.
enum class StripTab { listing, fragments, angles };

// One thumbnail of the strip.
struct StripItem {
    qint64 id = 0;
    QString filename;
    std::optional<QString> thumbPath;
    bool operator==(const StripItem&) const = default;
};

// The three lists around an open object: the sort grid's cards in their order, the pieces of its
// fragment group and its photographed sides (hero first). A group or sides list holds the object itself,
// and is empty when there is only the object or the catalogue cannot be read.
struct StripLists {
    std::vector<StripItem> listing;
    std::vector<StripItem> fragments;
    std::vector<StripItem> angles;

    // The object's pieces and sides as the catalogue holds them; the listing is left empty.
    static StripLists read(const Catalog& catalog, qint64 objectId);
    // Whether the tab is offered: the listing always, the others with at least two items.
    bool offers(StripTab tab) const;
    // The list the tab shows: its own when offered, else the listing.
    const std::vector<StripItem>& shown(StripTab tab) const;
};

} // namespace tessarin
