#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Scale/ScaleInfo.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"
#include "TessarinUI/Model/Measure/AtScale.h"

#include <QAbstractScrollArea>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class AppModel;
class LazyPicture;
class OncePerTurn;
class SweepScroller;

// The objects of the Sort grid on a white canvas at one common scale, so that they show their real
// sizes relative to each other; objects without a scale or a box are small dimmed squares. Click,
// Ctrl-click, Shift-click and a sweep over empty canvas select, a double click opens, a tile drags
// as text and has the card menu. The tiles are packed off the main thread; only the main thread
// stores a packing, and only the one for the newest request.
class AtScaleView : public QAbstractScrollArea {
public:
    static constexpr double padding = 14; // around the rows
    static constexpr double spacing = 2;  // between tiles and between rows

    // What a packing depends on; equal keys give equal packings.
    struct PackKey {
        std::vector<qint64> ids; // grid order
        double factor = 1;       // points per millimetre
        double pad = 1;          // the air setting
        double width = 0;        // of the view
        qint64 revision = 0;     // of the scale facts
        bool operator==(const PackKey&) const = default;
    };
    struct Item {
        qint64 id = 0;
        std::optional<AtScale::Tile> tile; // none when the object cannot be drawn at scale
        std::optional<ScaleInfo> info;
        std::optional<ObjectCard> card;
        bool operator==(const Item&) const = default;
    };
    struct Packed {
        PackKey key;
        std::vector<Item> items; // in the order of `key.ids`
        std::vector<AtScale::Row> rows;
        bool operator==(const Packed&) const = default;
    };
    // Pure; safe off the main thread.
    static Packed pack(const PackKey& key, const ScaleFacts& info, const std::map<qint64, ObjectCard>& cards);
    // Each item's frame on the canvas (by position in `items`), and the canvas's height.
    struct Placement {
        std::vector<QRectF> frames;
        double height = 0;
    };
    static Placement place(const Packed& packed);
    // The dimmed square's help: why the object is not drawn at scale.
    static QString unmeasuredHelp(const Item& item);

    AtScaleView(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    ~AtScaleView() override;

    PackKey currentKey() const;
    const std::optional<Packed>& packed() const { return packed_; }
    // Whether a packing is on its way for a key the shown one does not match.
    bool isPacking() const { return packing_.has_value(); }
    // The number of the newest packing asked for.
    qint64 generation() const { return generation_; }
    // Stores a packing asked for as `generation`; one that a newer request overtook is dropped.
    bool adopt(qint64 generation, Packed packed);
    // Each shown object's tile on the canvas, in canvas coordinates.
    const std::map<qint64, QRectF>& frames() const { return frames_; }
    double canvasHeight() const { return placement_.height; }
    std::optional<qint64> idAt(QPoint viewportPoint) const;
    // The tooltip over a point of the view: the file name, and for a dimmed square why it is dimmed.
    QString tooltipAt(QPoint viewportPoint) const;
    const std::optional<QRectF>& sweepBand() const { return sweep_; }
    // Pictures asked for and not yet loaded.
    int picturesLoading() const;
    int scrollOffset() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    // Starts a packing for the current key unless the shown one or the one under way matches it.
    void repack();
    void placePacked();
    // Gives the shown tiles of `ids` their cards as the model holds them now, where they stand, and
    // draws those tiles again.
    void takeCards(const std::set<qint64>& ids);
    void takePatchedCards();
    void relayout();
    std::optional<int> positionAt(QPointF canvasPoint) const;
    // The picture of one item, scaled to `size` points (else fitted into `side`), so that painting
    // is a copy.
    QImage pictureFor(const Item& item, const std::optional<QString>& stored, double side,
                      std::optional<QSizeF> size);
    void paintItem(QPainter& p, const Item& item, const QRectF& frame, bool selected);
    void sweepTo(QPointF canvasPoint);

    AppModel& model_;
    ViewEnv env_;
    std::optional<Packed> packed_;
    Placement placement_;
    std::map<qint64, QRectF> frames_;
    std::map<qint64, size_t> positions_; // of each shown object in `packed_->items`
    // The objects whose cards the model patched in place, taken by their tiles in the next turn; and
    // those patched since the packing under way copied the cards, taken when it comes back.
    std::set<qint64> patched_;
    std::set<qint64> patchedSincePacking_;
    OncePerTurn* patching_;
    std::optional<PackKey> packing_;
    qint64 generation_ = 0;
    BackgroundJob packJob_;
    struct TilePicture {
        std::unique_ptr<LazyPicture> lazy;
        qint64 source = 0;
        QSizeF size;
        double scale = 0;
        QImage scaled;
    };
    std::map<qint64, TilePicture> pictures_;
    std::optional<QPoint> pressAt_;
    std::optional<qint64> pressedId_;
    std::optional<QPointF> backgroundPress_; // canvas coordinates
    std::optional<QRectF> sweep_;
    std::optional<std::set<qint64>> sweepBase_;
    SweepScroller* scroller_;
    PointedTooltip tooltip_;
};

} // namespace tessarin
