#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"

#include <QString>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace tessarin {

class Catalog;

// What the at-scale view needs of one object.
struct ScaleInfo {
    std::optional<double> pxPerMm;                // the latest calibration, when valid and positive
    std::optional<double> boxX, boxY, boxW, boxH; // the object box in preview pixels, all or none
    std::optional<double> imgW;
    std::optional<double> imgH;
    std::optional<QString> previewPath;

    bool hasBox() const { return boxW.has_value(); }
    // The box's width and height in millimetres, with a positive scale and a box.
    std::optional<std::pair<double, double>> sizeMm() const {
        if (!pxPerMm || !(*pxPerMm > 0) || std::isinf(*pxPerMm) || !hasBox())
            return std::nullopt;
        return std::pair<double, double>(*boxW / *pxPerMm, *boxH / *pxPerMm);
    }
    bool operator==(const ScaleInfo&) const = default;
};

// Scale facts by object id, held in one block in id order: a library's worth is read, copied and
// freed at once instead of node by node.
class ScaleFacts {
public:
    using Entry = std::pair<qint64, ScaleInfo>;
    using const_iterator = std::vector<Entry>::const_iterator;

    // Room for `count` objects. A large library's facts are tens of megabytes written once, so they
    // are asked for in huge pages rather than faulted in page by page.
    void reserve(size_t count);
    // Adds an object; the block doubles when full, reserved as above. Objects added out of id order
    // are found once sortById() has run.
    void append(qint64 id, ScaleInfo info);
    // Adds the objects of `later`, read after these.
    void take(ScaleFacts&& later);
    void sortById();
    // Adds the objects of `other` that are not held.
    void merge(const ScaleFacts& other);

    const_iterator find(qint64 id) const;
    // The facts of a held object; throws std::out_of_range for another.
    const ScaleInfo& at(qint64 id) const;
    size_t count(qint64 id) const { return find(id) == end() ? 0 : 1; }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    bool operator==(const ScaleFacts&) const = default;

private:
    std::vector<Entry> entries_;
};

// The at-scale view's cards and the scale facts of each, read in the same pass, in up to `parts`
// parts side by side as cardsInParts reads them.
struct CardsAtScale {
    std::vector<ObjectCard> cards;
    ScaleFacts scale;
};
CardsAtScale cardsAtScale(const Catalog& catalog, const CardQuery& query, int parts = 1);

// The scale facts of the live objects among `ids`, or of every live object without, by id.
ScaleFacts scaleInfo(const Catalog& catalog, const std::optional<std::vector<qint64>>& ids = std::nullopt);

} // namespace tessarin
