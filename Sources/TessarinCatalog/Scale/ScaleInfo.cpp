/*
 * Collects the scale, box and preview facts that go with object cards, and keeps them in a list
 * ordered by id for binary search. cardsAtScale() gathers them during the card query itself, one
 * list per part, then joins and sorts the lists. scaleInfo() reads them on their own, already in
 * id order. Appending and taking do not sort, so sortById() must run before any lookup unless the
 * ids arrived in order.
 */
#include "TessarinCatalog/Scale/ScaleInfo.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/CatalogCounts.h"
#include "TessarinCatalog/Objects/IdList.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinCatalog/Objects/PackedTexts.h"
#include "TessarinCore/Picture/LargeBuffers.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace tessarin {

// Needs entries sorted by id. The lower bound is the first id not below the wanted one, so it has
// to be compared again: looking for 5 among 3 and 7 lands on 7 and gives the end.
ScaleFacts::const_iterator ScaleFacts::find(qint64 id) const {
    const auto found =
        std::lower_bound(entries_.begin(), entries_.end(), id,
                         [](const Entry& entry, qint64 wanted) { return entry.first < wanted; });
    return found != entries_.end() && found->first == id ? found : entries_.end();
}

void ScaleFacts::append(qint64 id, ScaleInfo info) {
    // Growth goes through reserve() so that the new memory gets the huge page advice too. Room
    // starts at 256 entries and doubles from there.
    if (entries_.size() == entries_.capacity())
        reserve(std::max<size_t>(256, entries_.capacity() * 2));
    entries_.emplace_back(id, std::move(info));
}

void ScaleFacts::reserve(size_t count) {
    entries_.reserve(count);
    // The advice has to follow the reservation, which may have moved the entries to a new address.
    adviseHugePages(entries_.data(), count * sizeof(Entry));
}

// Appends the later entries in their own order; across the join the ids may be out of order until
// sortById() runs.
void ScaleFacts::take(ScaleFacts&& later) {
    if (entries_.capacity() < entries_.size() + later.size())
        reserve(entries_.size() + later.size());
    std::move(later.entries_.begin(), later.entries_.end(), std::back_inserter(entries_));
}

void ScaleFacts::sortById() {
    const auto byId = [](const Entry& a, const Entry& b) { return a.first < b.first; };
    // The check takes one pass and spares the sort when the entries already arrived in order.
    if (!std::is_sorted(entries_.begin(), entries_.end(), byId))
        std::sort(entries_.begin(), entries_.end(), byId);
}

void ScaleFacts::merge(const ScaleFacts& other) {
    // Only the entries held at the start are searched, as those appended during the loop break the
    // sorted order. They must be sorted already. For an id on both sides the held entry wins.
    const size_t held = entries_.size();
    for (const Entry& entry : other)
        if (!std::binary_search(entries_.begin(), entries_.begin() + qsizetype(held), entry,
                                [](const Entry& a, const Entry& b) { return a.first < b.first; }))
            entries_.push_back(entry);
    sortById();
}

// The reference points into the list, so appending, merging or sorting can invalidate it.
const ScaleInfo& ScaleFacts::at(qint64 id) const {
    const auto found = find(id);
    if (found == end())
        throw std::out_of_range("no scale facts for that object");
    return found->second;
}

namespace {

// The columns of a read of objects `o` that scaleInfoOf() takes, in its order, after the object's own
// `card_px_per_mm`. The expressions are the ones the at-scale card index holds, verbatim.
const char* const scaleInfoColumns =
    "(CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.bbox.x') END), "
    "(CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.bbox.y') END), "
    "(CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.bbox.w') END), "
    "(CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.bbox.h') END), "
    "(CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.imgW') END), "
    "(CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.imgH') END), "
    "o.card_preview_path";

// The facts of a row whose scaleInfoColumns start at `first`; the preview path is made by `texts`.
ScaleInfo scaleInfoOf(const Statement& row, int first, std::optional<double> pxPerMm, PackedTexts& texts) {
    // These offsets must follow the order of scaleInfoColumns; a column added or moved there has
    // to change here too.
    enum Column { boxX, boxY, boxW, boxH, imgW, imgH, previewPath };
    ScaleInfo info;
    info.pxPerMm = pxPerMm;
    const auto w = row.number(first + boxW);
    const auto h = row.number(first + boxH);
    // A box without a width or height, or with one of 0, is left out as a whole. With both
    // present, a missing corner coordinate counts as 0.
    if (w && h && *w != 0 && *h != 0) {
        info.boxX = row.number(first + boxX).value_or(0);
        info.boxY = row.number(first + boxY).value_or(0);
        info.boxW = w;
        info.boxH = h;
    }
    info.imgW = row.number(first + imgW);
    info.imgH = row.number(first + imgH);
    if (!row.isNull(first + previewPath))
        info.previewPath = texts.text(row.text(first + previewPath));
    return info;
}

} // namespace

CardsAtScale cardsAtScale(const Catalog& catalog, const CardQuery& query, int parts) {
    CardsAtScale read;
    // Each part keeps its own facts, which follow one another in the parts' order. Ids only grow, so
    // the largest bounds the count; pages never filled are never touched, so each part has room for
    // all without growing.
    const size_t ceiling = size_t(objectCountCeiling(catalog));
    // At least one slot is made, so taking the front below is valid even when no parts are asked
    // for.
    std::vector<ScaleFacts> facts(size_t(std::max(parts, 1)));
    std::vector<PackedTexts> texts(facts.size());
    for (ScaleFacts& part : facts)
        part.reserve(ceiling);
    ColumnsBeside beside;
    beside.index = QStringLiteral("idx_objects_scale_cards");
    beside.columns = QLatin1String(scaleInfoColumns);
    beside.read = [&facts, &texts](int part, const Statement& row, int first, qint64 id,
                                   std::optional<double> pxPerMm) {
        // The part's number picks its own list and texts, so the parts share neither.
        facts[size_t(part)].append(id, scaleInfoOf(row, first, pxPerMm, texts[size_t(part)]));
    };
    read.cards = cards(catalog, query, beside, parts);
    // The first list already has room for the ceiling, so joining the others normally needs no new
    // allocation.
    read.scale = std::move(facts.front());
    for (size_t part = 1; part < facts.size(); ++part)
        read.scale.take(std::move(facts[part]));
    // The cards follow the query's order, which need not be by id, while find() relies on it.
    read.scale.sortById();
    return read;
}

// Ids that are deleted or unknown have no entry in the result, so at() throws for them. The ORDER
// BY replaces a call to sortById().
ScaleFacts scaleInfo(const Catalog& catalog, const std::optional<std::vector<qint64>>& ids) {
    return catalog.writer().read([&ids](Connection& db) {
        Statement objects = db.prepare(
            QStringLiteral("SELECT o.id, o.card_px_per_mm, %1 FROM objects o WHERE o.deleted_at IS NULL%2 "
                           "ORDER BY o.id")
                .arg(QLatin1String(scaleInfoColumns),
                     ids ? QStringLiteral(" AND o.id IN (SELECT value FROM json_each(?))") : QString()));
        // The statement has a placeholder only when ids were given, so the arguments must follow
        // the same condition.
        objects.bind(ids ? SqlArgs{idListJson(*ids)} : SqlArgs{});
        PackedTexts texts;
        ScaleFacts facts;
        while (objects.step())
            facts.append(objects.integer(0), scaleInfoOf(objects, 2, objects.number(1), texts));
        return facts;
    });
}

} // namespace tessarin
