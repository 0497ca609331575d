#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCore/Assessment/Validation.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
class Statement;

// The sort grid's cards under a query: live top-level objects only, in the query's order. `among`
// restricts to those ids (an empty list gives no card); a negative limit counts as 0.
std::vector<ObjectCard> cards(const Catalog& catalog, const CardQuery& query,
                              const std::optional<std::vector<qint64>>& among = std::nullopt,
                              std::optional<int> limit = std::nullopt);

// The same cards as cards(catalog, query), read in up to `parts` ranges of ids side by side, each on a
// reader of its own, where the query's order is one sorted after reading. Each part is a read of its
// own, as the grid's other parts are: a write committed meanwhile may show in one part and not yet in
// another, until the next read.
std::vector<ObjectCard> cardsInParts(const Catalog& catalog, const CardQuery& query, int parts);

// Columns of `objects o` read beside each card, from the same row of a read index that holds the
// card's own columns followed by these, so that a view needing more of each card pays no second pass.
struct ColumnsBeside {
    QString index;
    QString columns;
    // Given each card's row as read (the first of these columns at `first`), with the card's latest
    // scale, before the card is complete. The rows of a part come in turn on the part's own thread,
    // the parts numbered in id order from 0.
    std::function<void(int part, const Statement& row, int first, qint64 id, std::optional<double> pxPerMm)>
        read;
};

// The cards of an unlimited read under a query in up to `parts` parts, as cardsInParts reads them,
// with `beside` given each one's row.
std::vector<ObjectCard> cards(const Catalog& catalog, const CardQuery& query, const ColumnsBeside& beside,
                              int parts = 1);

// Every object's stored colours as hexadecimal texts, bulk and tinge in stored order.
std::map<qint64, std::vector<QString>> colorLists(const Catalog& catalog);

// Pixels per millimetre of the full-size original from a calibration on its (turned) preview.
std::optional<double> fullSize(std::optional<double> pxPerMm, std::optional<double> width,
                               std::optional<double> height, std::optional<double> degrees);

// The overall light of the file checks of an original, from what the catalogue stored at import.
LightOrPending cardLight(const QString& path, const std::optional<QString>& depth,
                         const std::optional<QString>& space, const std::optional<QString>& profile,
                         std::optional<double> pxPerMm);

} // namespace tessarin
