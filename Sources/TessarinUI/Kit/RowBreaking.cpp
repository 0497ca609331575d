/*
 * Fills rows greedily in one pass, closing a row when the next item no longer fits.
 */
#include "TessarinUI/Kit/RowBreaking.h"

#include <algorithm>

namespace tessarin {

std::vector<BrokenRow> breakIntoRows(const std::vector<std::pair<double, double>>& sizes, double width,
                                     double spacing) {
    std::vector<BrokenRow> result;
    BrokenRow current;
    double used = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const auto& [w, h] = sizes[i];
        double gap = spacing;
        // With width 100 and spacing 10, widths 40, 50 and 30 give two rows: 10 + 40 + 50 is 100
        // and fits, 10 + 100 + 30 does not.
        if (current.items.empty()) {
            gap = 0;
        } else if (spacing + used + w > width) {
            result.push_back(std::move(current));
            current = BrokenRow{};
            used = 0;
            gap = 0;
        }
        current.items.push_back(int(i));
        current.height = std::max(current.height, h);
        used += w + gap;
    }
    if (!current.items.empty())
        result.push_back(std::move(current));
    return result;
}

} // namespace tessarin
