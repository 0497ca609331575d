#pragma once

#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Scale/ScaleInfo.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/Sort/GridRow.h"

#include <map>
#include <vector>

namespace tessarin {

class Catalog;
struct ReferenceCardSource;

// Everything one read of the sort grid gives, made off the main thread.
struct GridRead {
    std::vector<ObjectCard> cards; // in the query's order
    ScaleFacts scaleInfo;          // empty unless the read was asked for scale
    std::vector<FragmentGroup> groups;
    std::vector<FolderSummary> folders;
    int libraryCount = 0;
    int recentCount = 0;
    int referenceCardPhotographCount = 0;
    std::map<qint64, ReferenceCardSource> referenceCardSources;
};

// Objects added within this many hours count as recent.
constexpr int recentWindowHours = 24;

// Reads the grid for a query from any thread; the first catalogue error is thrown.
GridRead readGrid(const Catalog& catalog, const CardQuery& query, bool scale);

// The grid's rows: fragment groups shown as one tile replace their pieces, or lead them.
std::vector<GridRow> layout(const std::vector<ObjectCard>& cards,
                            const std::map<qint64, FragmentGroup>& groups);

// The reference object first, then the cards whose score passes the tightness, best first; the
// others leave the grid. Equal scores keep their read order.
std::vector<ObjectCard> orderBySimilarity(const std::vector<ObjectCard>& cards, const SimilarState& similar,
                                          Similarity::Tightness tightness);

} // namespace tessarin
