#pragma once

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

    // Adds an object whose id is above every id held.
    void append(qint64 id, ScaleInfo info) { entries_.emplace_back(id, std::move(info)); }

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

// Every live object's scale facts, by id, in one read.
ScaleFacts scaleInfo(const Catalog& catalog);

} // namespace tessarin
