#include "TessarinUI/Model/Sort/GridRead.h"

#include "TessarinCatalog/Objects/CatalogCounts.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinCore/Chart/Colors.h"

#include <algorithm>
#include <set>

namespace tessarin {

GridRead readGrid(const Catalog& catalog, const CardQuery& query, bool scale) {
    GridRead read;
    read.cards = cards(catalog, query);
    if (scale)
        read.scaleInfo = tessarin::scaleInfo(catalog);
    read.groups = fragmentGroups(catalog);
    read.folders = folders(catalog);
    read.libraryCount = liveObjectCount(catalog);
    read.recentCount = recentObjectCount(catalog, recentWindowHours);
    read.referenceCardPhotographCount = tessarin::referenceCardPhotographCount(catalog);
    read.referenceCardSources = tessarin::referenceCardSources(catalog);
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
