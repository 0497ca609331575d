#include "TessarinUI/Model/Sort/GridRead.h"

#include "TessarinCatalog/Objects/CatalogCounts.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinCore/Chart/Colors.h"

#include <algorithm>
#include <future>
#include <set>

namespace tessarin {

// The groups, folders and counts are read on a reader of their own while the cards, which take most of
// the time, are read in two halves on two more; each part is its own read, as before.
GridRead readGrid(const Catalog& catalog, const CardQuery& query, bool scale) {
    constexpr int cardParts = 2;
    std::future<GridRead> cardsRead = std::async(std::launch::async, [&catalog, &query, scale] {
        GridRead read;
        if (scale) {
            CardsAtScale atScale = cardsAtScale(catalog, query, cardParts);
            read.cards = std::move(atScale.cards);
            read.scaleInfo = std::move(atScale.scale);
        } else {
            read.cards = cardsInParts(catalog, query, cardParts);
        }
        return read;
    });
    GridRead part;
    part.groups = fragmentGroups(catalog);
    part.folders = folders(catalog);
    part.libraryCount = liveObjectCount(catalog);
    part.recentCount = recentObjectCount(catalog, recentWindowHours);
    part.referenceCardPhotographCount = tessarin::referenceCardPhotographCount(catalog);
    part.referenceCardSources = tessarin::referenceCardSources(catalog);
    GridRead read = cardsRead.get();
    read.groups = std::move(part.groups);
    read.folders = std::move(part.folders);
    read.libraryCount = part.libraryCount;
    read.recentCount = part.recentCount;
    read.referenceCardPhotographCount = part.referenceCardPhotographCount;
    read.referenceCardSources = std::move(part.referenceCardSources);
    if (scale) {
        // A group's tile shows its first piece, which the query may have left out of the cards.
        std::vector<qint64> firstPieces;
        for (const FragmentGroup& group : read.groups)
            if (!group.members.empty() && !read.scaleInfo.count(group.members.front().id))
                firstPieces.push_back(group.members.front().id);
        if (!firstPieces.empty())
            read.scaleInfo.merge(tessarin::scaleInfo(catalog, firstPieces));
    }
    return read;
}

std::vector<GridRow> layout(const std::vector<ObjectCard>& cards,
                            const std::map<qint64, FragmentGroup>& groups) {
    std::vector<GridRow> rows;
    rows.reserve(cards.size());
    std::set<qint64> placed;
    for (const ObjectCard& card : cards) {
        const auto group = card.fragmentGroup ? groups.find(*card.fragmentGroup) : groups.end();
        if (group == groups.end() || group->second.display == GroupDisplay::pieces) {
            rows.push_back({card});
            continue;
        }
        const bool first = placed.insert(group->first).second;
        if (first)
            rows.push_back({group->second});
        if (group->second.display == GroupDisplay::extra)
            rows.push_back({card});
    }
    return rows;
}

std::vector<ObjectCard> orderBySimilarity(const std::vector<ObjectCard>& cards, const SimilarState& similar,
                                          Similarity::Tightness tightness) {
    std::vector<std::pair<double, ObjectCard>> kept;
    for (const ObjectCard& card : cards) {
        if (card.id == similar.reference) {
            kept.emplace_back(2.0, card);
            continue;
        }
        const auto score = similar.scores.find(card.id);
        if (score == similar.scores.end())
            continue;
        if (Similarity::passes(Similarity::standing(score->second, similar.spread), tightness))
            kept.emplace_back(score->second, card);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<ObjectCard> ordered;
    ordered.reserve(kept.size());
    for (auto& entry : kept)
        ordered.push_back(std::move(entry.second));
    return ordered;
}

} // namespace tessarin
