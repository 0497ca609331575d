/*
 * Reads all that the object grid shows and arranges the cards into rows. The read runs partly on
 * two extra tasks beside the calling thread and is joined into one result. Layout then puts
 * fragment groups in place of, or ahead of, their cards, and the similarity order filters and
 * sorts cards by their score against a reference.
 */
#include "TessarinUI/Model/Sort/GridRead.h"

#include "TessarinCatalog/Objects/CatalogCounts.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinCore/Chart/Colors.h"

#include <algorithm>
#include <future>
#include <set>

namespace tessarin {

// The cards, which take most of the time, are read in three parts on readers of their own, and the
// groups and then the folders, a fraction of that, on one more, while this thread reads the counts:
// five readers, the pool's all. Each part is its own read, as before.
GridRead readGrid(const Catalog& catalog, const CardQuery& query, bool scale) {
    constexpr int cardParts = 3;
    // The task borrows catalog and query by reference. That holds because the future of std::async
    // waits for its task when destroyed, so even a throwing count below cannot leave this function
    // while the task runs.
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
    auto groupsAndFoldersRead = std::async(std::launch::async, [&catalog] {
        auto groups = fragmentGroups(catalog);
        return std::pair(std::move(groups), folders(catalog));
    });
    const int libraryCount = liveObjectCount(catalog);
    const int recentCount = recentObjectCount(catalog, recentWindowHours);
    const int referenceCardPhotographs = tessarin::referenceCardPhotographCount(catalog);
    auto referenceCardSources = tessarin::referenceCardSources(catalog);
    // Waits for the cards; an exception thrown in a task comes out of its get here, on the calling
    // thread.
    GridRead read = cardsRead.get();
    std::tie(read.groups, read.folders) = groupsAndFoldersRead.get();
    read.libraryCount = libraryCount;
    read.recentCount = recentCount;
    read.referenceCardPhotographCount = referenceCardPhotographs;
    read.referenceCardSources = std::move(referenceCardSources);
    if (scale) {
        // A group's tile shows its first piece, which the query may have left out of the cards.
        std::vector<qint64> firstPieces;
        for (const FragmentGroup& group : read.groups)
            if (!group.members.empty() && !read.scaleInfo.count(group.members.front().id))
                firstPieces.push_back(group.members.front().id);
        // Merge adds only ids that are not there yet, so the scale values read with the cards
        // stay.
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
        // A card whose group is missing from the map is treated like one without a group and gets
        // its own row.
        const auto group = card.fragmentGroup ? groups.find(*card.fragmentGroup) : groups.end();
        if (group == groups.end() || group->second.display == GroupDisplay::pieces) {
            rows.push_back({card});
            continue;
        }
        // A group's row stands where its first card would. For cards A, B and C with B and C in
        // one group, extra gives A, group, B, C; pieces gives A, B, C; any other display gives A,
        // group.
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
            // The reference has no need of a score: it skips the filter, and 2.0 puts it ahead of
            // every score below that.
            kept.emplace_back(2.0, card);
            continue;
        }
        const auto score = similar.scores.find(card.id);
        if (score == similar.scores.end())
            continue;
        // The filter judges the score relative to the spread, while the order uses the score
        // itself. Cards without a score were dropped above.
        if (Similarity::passes(Similarity::standing(score->second, similar.spread), tightness))
            kept.emplace_back(score->second, card);
    }
    // Stable, so cards with equal scores keep the order they came in.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<ObjectCard> ordered;
    ordered.reserve(kept.size());
    for (auto& entry : kept)
        ordered.push_back(std::move(entry.second));
    return ordered;
}

} // namespace tessarin
