/*
 * Measures and places row-wrapped items from one shared row breaking: fitting() and placing() both
 * go through flowRows(), so the height promised for a width is the one the rows take up at that
 * width. Both work on plain sizes and need no widgets. The QLayout overrides pick the items with
 * shown(), take their size hints and pass them to these two.
 */
#include "TessarinUI/Kit/BottomFlow.h"

#include "TessarinUI/Kit/RowBreaking.h"

#include <QWidget>

namespace tessarin {

namespace {

std::vector<BrokenRow> flowRows(const std::vector<QSize>& sizes, int width, int spacing) {
    std::vector<std::pair<double, double>> pairs;
    pairs.reserve(sizes.size());
    for (const QSize& size : sizes)
        pairs.emplace_back(size.width(), size.height());
    return breakIntoRows(pairs, width, spacing);
}

} // namespace

BottomFlow::BottomFlow(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// QLayout leaves its items to the subclass, so those still held are deleted here; one handed out
// by takeAt() has left the list and belongs to its taker.
BottomFlow::~BottomFlow() {
    for (QLayoutItem* item : items_)
        delete item;
}

QSize BottomFlow::fitting(const std::vector<QSize>& sizes, std::optional<int> width, int spacing) {
    const int w = width.value_or(unproposedWidth);
    const auto rows = flowRows(sizes, w, spacing);
    int height = 0;
    for (const BrokenRow& row : rows)
        height += int(row.height);
    // Gaps lie only between rows: two rows 30 and 20 high, 8 apart, come to 30 + 20 + 8 = 58.
    // Without the check, size() - 1 would wrap around when there are no rows.
    if (!rows.empty())
        height += spacing * int(rows.size() - 1);
    return {w, height};
}

std::vector<QRect> BottomFlow::placing(const std::vector<QSize>& sizes, const QRect& bounds, int spacing) {
    std::vector<QRect> places(sizes.size());
    int top = bounds.top();
    for (const BrokenRow& row : flowRows(sizes, bounds.width(), spacing)) {
        const int height = int(row.height);
        int left = bounds.left();
        for (int index : row.items) {
            const QSize& size = sizes[size_t(index)];
            // In a row 40 high that starts at y 100, an item 25 high gets y 100 + 40 - 25 = 115
            // and so ends on the row's bottom line.
            places[size_t(index)] = QRect(QPoint(left, top + height - size.height()), size);
            left += size.width() + spacing;
        }
        top += height + spacing;
    }
    return places;
}

void BottomFlow::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

int BottomFlow::count() const {
    return int(items_.size());
}

QLayoutItem* BottomFlow::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[size_t(index)] : nullptr;
}

QLayoutItem* BottomFlow::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    return item;
}

// Items of hidden widgets report themselves empty; leaving them out keeps them from taking up
// width or a gap.
std::vector<QLayoutItem*> BottomFlow::shown() const {
    std::vector<QLayoutItem*> result;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty())
            result.push_back(item);
    return result;
}

std::vector<QSize> BottomFlow::sizesOf(const std::vector<QLayoutItem*>& items) {
    std::vector<QSize> sizes;
    sizes.reserve(items.size());
    for (QLayoutItem* item : items)
        sizes.push_back(item->sizeHint());
    return sizes;
}

int BottomFlow::heightForWidth(int width) const {
    return fitting(sizesOf(shown()), width, gap_).height();
}

QSize BottomFlow::sizeHint() const {
    return fitting(sizesOf(shown()), std::nullopt, gap_);
}

QSize BottomFlow::minimumSize() const {
    QSize size;
    for (QLayoutItem* item : shown())
        size = size.expandedTo(item->minimumSize());
    return size;
}

void BottomFlow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const auto items = shown();
    const auto places = placing(sizesOf(items), rect, gap_);
    // Both lists stem from the same shown() result, so an index means the same item in each.
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->setGeometry(places[i]);
}

} // namespace tessarin
