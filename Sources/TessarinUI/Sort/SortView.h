#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace tessarin {

class AppModel;
class SortGrid;

// The Sort step: the card grid of the catalogue, or a message when there is nothing to show. It
// takes the keyboard for culling and moving through the grid.
class SortView : public QWidget {
public:
    SortView(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    SortGrid* grid() const { return grid_; }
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
};

} // namespace tessarin
