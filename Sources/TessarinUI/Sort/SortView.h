#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace tessarin {

class AngleProposalBar;
class AppModel;
class AtScaleView;
class FilterBar;
class SimilarBar;
class SortGrid;
class SortList;
class SortToolbar;
class TrashNotice;

// The Sort step: the card grid of the catalogue, its list, the objects at their real sizes, or a
// message when there is nothing to show. It takes the keyboard for culling and moving through the
// grid.
class SortView : public QWidget {
public:
    SortView(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    SortGrid* grid() const { return grid_; }
    SortList* list() const { return list_; }
    AtScaleView* atScaleView() const { return atScale_; }
    SortToolbar* toolbar() const { return toolbar_; }
    FilterBar* filterBar() const { return filterBar_; }
    SimilarBar* similarBar() const { return similarBar_; }
    TrashNotice* trashNotice() const { return trashNotice_; }
    bool showsList() const;
    bool showsAtScale() const;
    bool showsEmptyState() const;
    QString emptyTitle() const;
    QString emptyLine() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    AppModel& model_;
    ViewEnv env_;
    QStackedLayout* stack_;
    QWidget* empty_;
    QLabel* emptyTitle_;
    QLabel* emptyLine_;
    SortGrid* grid_;
    SortList* list_;
    AtScaleView* atScale_;
    SortToolbar* toolbar_;
    FilterBar* filterBar_;
    QWidget* filterRule_;
    SimilarBar* similarBar_;
    QWidget* similarRule_;
    AngleProposalBar* angleBar_;
    QWidget* angleRule_;
    TrashNotice* trashNotice_;
};

} // namespace tessarin
