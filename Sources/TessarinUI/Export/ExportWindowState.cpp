/*
 * Small functions without state of their own that decide which objects the export window shows and
 * focuses, word its counts and place its parts list.
 */
#include "TessarinUI/Export/ExportWindowState.h"

#include <algorithm>

namespace tessarin::exportWindow {

std::vector<qint64> shownIDs(const std::vector<qint64>& chosen, const std::vector<ExportItem>& plan) {
    if (plan.empty())
        return chosen;
    std::vector<qint64> planned;
    std::set<qint64> inPlan;
    for (const ExportItem& item : plan) {
        planned.push_back(item.id);
        inPlan.insert(item.id);
    }
    // One chosen id missing from the plan is enough to fall back: chosen 1, 2 with planned 1, 2, 5
    // shows 1, 2, 5, but with planned 1, 5 it shows 1, 2.
    const bool holdsEvery =
        std::all_of(chosen.begin(), chosen.end(), [&inPlan](qint64 id) { return inPlan.count(id) > 0; });
    return holdsEvery ? planned : chosen;
}

std::optional<qint64> focusedObject(const std::optional<qint64>& focus, const std::vector<qint64>& shown) {
    if (focus && std::find(shown.begin(), shown.end(), *focus) != shown.end())
        return focus;
    if (shown.empty())
        return std::nullopt;
    return shown.front();
}

QString counted(qint64 count, const QString& noun) {
    return QString::number(count) + " " + noun + (count == 1 ? "" : "s");
}

qreal partsListLeft(qreal columnWidth, qreal thumbMiddle) {
    // In a column 900 wide, a thumbnail centred at 400 gives 250, one at 100 gives 8 and one at
    // 880 gives 592.
    return std::min(columnWidth - 308, std::max(thumbMiddle - 150, qreal(8)));
}

} // namespace tessarin::exportWindow
