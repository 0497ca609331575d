#pragma once

#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QAbstractButton>

class QMenu;

namespace tessarin {

class AppModel;
class SymbolButton;

// What a place row shows: the place, whether it holds places and whether they are folded away.
struct PlaceRowValues {
    Place place;
    bool hasChildren = false;
    bool collapsed = false;
    bool operator==(const PlaceRowValues&) const = default;
};

// One place of the physical store in the sidebar: indented by depth, with a fold chevron, its name
// and the number of objects kept in it and below it. A click shows those objects in Sort; the row
// drags as its place and takes dropped places and objects.
class PlaceRow : public QAbstractButton {
public:
    PlaceRow(AppModel& model, const PlaceRowValues& values, const ViewEnv& env, QWidget* parent = nullptr);
    const Place& place() const { return values_.place; }
    const PlaceRowValues& shown() const { return values_; }
    // Shows new values in the same row: a renamed, moved or folded place keeps its widget.
    void set(const PlaceRowValues& values);
    bool isActive() const;
    int leadingPadding() const { return values_.place.depth * 14 + 4; }
    SymbolButton* chevron() const { return chevron_; }
    // "No. 000007 · Store › Shelf 2 · …"
    static QString tooltipText(const Place& place);
    // The context menu, built when it opens.
    QMenu* makeMenu(QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    AppModel& model_;
    PlaceRowValues values_;
    ViewEnv env_;
    SymbolButton* chevron_;
    QPoint pressedAt_;
    bool dropTarget_ = false;
};

} // namespace tessarin
