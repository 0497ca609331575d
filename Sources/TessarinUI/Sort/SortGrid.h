#pragma once

#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/Sort/SortState.h"

#include <QAbstractScrollArea>

class QTimer;
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace tessarin {

class AppModel;
class LazyPicture;
class SweepScroller;
struct GridRow;
namespace CardTile {
struct Input;
}

// The card grid of the Sort step: one painted widget over its own scroll area. Only the cells in
// view are laid out and painted, pictures are asked only for them, and the requests of cells that
// scrolled away are dropped, so a grid of any length costs what one screenful costs.
class SortGrid : public QAbstractScrollArea {
public:
    struct Geometry {
        int columns = 1;
        double tile = 176; // the picture square's side
        double cellHeight = 0;
        double margin = 20;
        double gap = 14;
        int rowCount = 0; // lines of the grid
        double contentHeight = 0;
    };
    // Columns and fitted tile for `width`: as many tiles of at least `tileSize` as fit, grown to
    // fill the line exactly.
    static Geometry geometry(double width, double tileSize, bool clean, int cells);

    SortGrid(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    ~SortGrid() override;

    const Geometry& layout() const { return geometry_; }
    QRectF cellRect(int index) const; // in content coordinates
    // The first and one past the last row index in view.
    std::pair<int, int> visibleRange() const;
    // The row index under a point of the viewport; none between cells.
    std::optional<int> indexAt(QPoint viewportPoint) const;
    // Pictures held or waiting for the cells in view.
    std::size_t picturesHeld() const { return pictures_.size(); }
    int scrollOffset() const;
    void scrollToOffset(int y);
    // What the card cell at `index` shows now: its card, the model's states for it and the pointer.
    CardTile::Input tileInput(int index) const;
    // Brings the row of `id` into view with the least scrolling.
    void reveal(qint64 rowId);
    // Paints every row at once, with pictures decoded on the spot, for a still picture.
    QImage snapshot(int width);
    // The rubber band of a running sweep, in content coordinates.
    const std::optional<QRectF>& sweepBand() const { return sweep_; }
    SweepScroller& sweepScroller() const { return *scroller_; }
    // Sets the band from the sweep's start to `contentPoint` and selects the cards it touches, with
    // the selection the sweep began from.
    void sweepTo(QPointF contentPoint);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void leaveEvent(QEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void relayout();
    void paintCells(QPainter& painter, int first, int last, double top, bool eager, double width);
    void paintGroup(QPainter& painter, const QRectF& cell, const GridRow& row, bool lit, bool eager);
    // The picture of one cell's slot, already scaled to fit `box`, so that painting is a copy.
    QImage pictureFor(qint64 rowId, int slot, const std::optional<QString>& stored, double side, QSizeF box,
                      bool eager);
    void dropPicturesOutside(int first, int last);
    // A card cell's tile as it shows now, painted again only when what it shows changed.
    const QImage& tileOf(int index);
    // The cells kept made around the view: a page above and a page below it.
    std::pair<int, int> aheadRange(int first, int last) const;
    // Makes the tiles and asks for the pictures of the cells just out of view, in idle time.
    void paintAhead();
    bool isLit(const GridRow& row) const;
    void click(QMouseEvent* event, bool twice);
    void rememberScroll();
    void returnToScroll();
    // Scrolls the card coming back to to where it stood, unless the user has scrolled meanwhile.
    void landReturn();

    AppModel& model_;
    ViewEnv env_;
    std::optional<SortState::Return> returning_;
    // Counts the returns, so that the landings of an earlier one do nothing.
    int returnRun_ = 0;
    Geometry geometry_;
    struct CellPicture {
        std::unique_ptr<LazyPicture> lazy;
        qint64 source = 0; // the cache key of the picture `scaled` was made from
        QSizeF box;
        double scale = 0;
        QImage scaled;
    };
    std::map<std::pair<qint64, int>, CellPicture> pictures_;
    // Each card in view painted once, kept while what it shows stays the same.
    struct PaintedTile;
    std::map<qint64, std::unique_ptr<PaintedTile>> tiles_;
    std::optional<int> hovered_;
    std::optional<QPoint> pressAt_;
    std::optional<qint64> pressedId_;
    // A plain press on one of several selected cards: it alone is selected on release, not on a drag.
    std::optional<qint64> selectOnRelease_;
    std::optional<QPointF> backgroundPress_; // content coordinates of a press on empty background
    std::optional<QRectF> sweep_;
    std::optional<std::set<qint64>> sweepBase_;
    SweepScroller* scroller_;
    QTimer* ahead_;
    PointedTooltip tooltip_;
};

} // namespace tessarin
