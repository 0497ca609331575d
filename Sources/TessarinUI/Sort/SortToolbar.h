#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <map>

class QLabel;

namespace tessarin {

class AppModel;
class IconToggle;
class MiddleElidedLabel;
class Segmented;
class SyncButton;
class TileSizeControl;
class ToolbarButton;
class ViewControls;

// The strip above the Sort grid: the title and counts, Reset view, the archive sync, the card size, the
// filter toggle, the order and its reversal, and the view switches.
class SortToolbar : public QWidget {
public:
    static constexpr int height = 56;
    // The symbols of the flag filter's segments.
    // The orders offered, in their order.
    static const std::vector<std::pair<CardQuery::Order, QString>>& orders();

    SortToolbar(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    // The name of what the grid shows: a collection, a place, "All objects".
    QString title() const;
    // "24 objects · 3 selected".
    QString countText() const;
    // The order's name as the reverse button's tooltip gives it.
    QString orderName() const;
    QString resetTooltip() const;
    QString filterTooltip() const;
    QString reverseTooltip() const;

    ToolbarButton* resetButton() const { return reset_; }
    IconToggle* importToggle() const { return import_; }
    IconToggle* filterToggle() const { return filters_; }
    Segmented* orderControl() const { return order_; }
    ToolbarButton* reverseButton() const { return reverse_; }
    TileSizeControl* tileSizeControl() const { return tileSize_; }
    ViewControls* viewControls() const { return views_; }
    SyncButton* syncButton() const { return sync_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    AppModel& model_;
    ViewEnv env_;
    MiddleElidedLabel* title_;
    QLabel* count_;
    ToolbarButton* reset_;
    SyncButton* sync_;
    IconToggle* import_;
    TileSizeControl* tileSize_;
    IconToggle* filters_;
    Segmented* order_;
    ToolbarButton* reverse_;
    ViewControls* views_;
};

} // namespace tessarin
