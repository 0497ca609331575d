/*
 * Lays out objects' pictures at one common scale in rows, and lets them be selected, swept over,
 * dragged out and opened. A PackKey identifies a packing; when it changes, repack() has the rows
 * worked out in the background, and adopt() takes the result in unless a newer generation has
 * begun. Cards edited in between are patched into their tiles without a new packing. Frames are
 * kept in canvas coordinates, so painting and the mouse handlers convert by the scroll offset. A
 * snapshot packs at once while it is painted and ignores presses.
 */
#include "TessarinUI/Measure/AtScaleView.h"

#include "TessarinUI/Kit/ScrollBars.h"
#include "TessarinUI/Kit/TextDrop.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Menus/CardMenu.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/LazyPicture.h"
#include "TessarinUI/Shared/SweepScroller.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace tessarin {

namespace {

constexpr double selectionGap = 3;
constexpr double sweepThreshold = 4;
constexpr double dimmedOpacity = 0.22;

// Shared by pack() and place(), so that the rows are broken with the same sizes the frames are
// then given.
QSizeF itemSize(const AtScaleView::Item& item) {
    if (item.tile)
        return {item.tile->w, item.tile->h};
    return {AtScale::unmeasuredSide, AtScale::unmeasuredSide};
}

// How far an item paints: its picture layer when measured, else its square; with the selection
// outline around either.
QRectF paintedExtent(const QRectF& frame) {
    // The outline lies 3 points outside the frame and the extra point covers its pen, so that
    // repainting this area misses no part of it. A frame from 10 to 110 gives 6 to 114.
    return frame.adjusted(-selectionGap - 1, -selectionGap - 1, selectionGap + 1, selectionGap + 1);
}

} // namespace

// Reads nothing but its arguments, as it runs in the background except for a snapshot. An id
// without facts or without a card still gets an item: the items keep the order and number of
// key.ids, and the positions in the rows count on that.
AtScaleView::Packed AtScaleView::pack(const PackKey& key, const ScaleFacts& info,
                                      const std::map<qint64, ObjectCard>& cards) {
    Packed packed;
    packed.key = key;
    packed.items.reserve(key.ids.size());
    std::vector<std::pair<double, double>> sizes;
    sizes.reserve(key.ids.size());
    for (qint64 id : key.ids) {
        Item item;
        item.id = id;
        if (const auto found = info.find(id); found != info.end()) {
            item.info = found->second;
            item.tile = AtScale::tile(found->second, key.factor, key.pad);
        }
        if (const auto found = cards.find(id); found != cards.end())
            item.card = found->second;
        const QSizeF size = itemSize(item);
        sizes.emplace_back(size.width(), size.height());
        packed.items.push_back(std::move(item));
    }
    // The padding of both sides comes off the width here because place() starts each row at
    // `padding`.
    packed.rows = AtScale::rows(sizes, key.width - 2 * padding, spacing);
    return packed;
}

// Turns the rows into one frame for each item, stored at the item's own position, so that frames
// and items share an index.
AtScaleView::Placement AtScaleView::place(const Packed& packed) {
    Placement placement;
    placement.frames.resize(packed.items.size());
    double y = padding;
    for (const AtScale::Row& row : packed.rows) {
        double x = padding;
        for (int position : row.items) {
            const QSizeF size = itemSize(packed.items[size_t(position)]);
            // Tiles stand on the bottom edge of their row: in a row 100 high that begins at y =
            // 20, a tile 60 high gets its top at 60.
            placement.frames[size_t(position)] = QRectF(QPointF(x, y + row.height - size.height()), size);
            x += size.width() + spacing;
        }
        y += row.height + spacing;
    }
    // After the last row y has gone one spacing too far, which comes off before the bottom padding
    // is added. Without rows the height is just the two paddings.
    placement.height = (packed.rows.empty() ? padding : y - spacing) + padding;
    return placement;
}

QString AtScaleView::unmeasuredHelp(const Item& item) {
    // A missing scale is named first, also when nothing at all is known about the item; the second
    // message is for an item that has a scale but no tile.
    if (!item.info || !item.info->pxPerMm)
        return QStringLiteral("No scale yet — set one in Measure");
    return QStringLiteral("No box yet — draw one in Measure");
}

AtScaleView::AtScaleView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model), env_(env) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A still picture shows the whole canvas from the top, without a scroll bar.
    setVerticalScrollBarPolicy(env_.isSnapshot ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    styleScrollBar(verticalScrollBar(), env_.colors());
    // Without tracking, moves arrive only while a button is held, and the tooltip follows plain
    // moves.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    scroller_ = new SweepScroller(*this);
    using F = SortModel::Field;
    refreshOnFields(this,
                    [this] {
                        repack();
                        // A change of selection alone leaves the key as it was, so repack() does
                        // nothing and this update is what redraws the outlines.
                        viewport()->update();
                    },
                    model_.part<SortModel>(),
                    {F::cards, F::rows, F::groups, F::scaleInfo, F::cleanView, F::atScale, F::tileSize,
                     F::padScale, F::selection});
    // An edit patched into the grid keeps the ids and the scale, so the packing stays: only the
    // edited tiles take their new cards.
    patching_ = new OncePerTurn(this, [this] { takePatchedCards(); });
    connect(&model_.part<SortModel>(), &SortModel::cardsPatched, this,
            [this](const std::vector<qint64>& ids) {
                // Ids collect here until the scheduled call takes them together, so a tile patched
                // several times before then takes only its latest card.
                patched_.insert(ids.begin(), ids.end());
                patching_->schedule();
            });
}

AtScaleView::~AtScaleView() = default;

AtScaleView::PackKey AtScaleView::currentKey() const {
    const SortModel& sort = model_.part<SortModel>();
    PackKey key;
    key.ids = sort.atScaleIDs();
    key.factor = sort.scaleFactor().value_or(1.0);
    key.pad = sort.sortView().padScale;
    // The whole view's width, so that a scroll bar coming or going never changes the rows.
    key.width = width();
    // The facts themselves are not part of the key; the revision stands for them. Facts that
    // changed under the same revision would leave the old packing in place.
    key.revision = sort.sortView().scaleRevision;
    return key;
}

void AtScaleView::repack() {
    // A hidden view does not pack; showEvent() calls again and catches up with whatever has
    // changed meanwhile.
    if (!env_.isSnapshot && !isVisible())
        return;
    PackKey key = currentKey();
    if (packed_ && packed_->key == key) {
        if (packing_) {
            // A packing for another key is under way; it is overtaken by what is already shown.
            packing_.reset();
            // The result of the running job now carries an older number, so adopt() drops it when
            // it arrives.
            ++generation_;
        }
        return;
    }
    // The job under way is already for this key, so a refresh that changes nothing does not start
    // it over.
    if (packing_ && *packing_ == key)
        return;
    SortModel& sort = model_.part<SortModel>();
    const qint64 generation = ++generation_;
    if (env_.isSnapshot) {
        adopt(generation, pack(key, sort.sortView().scaleInfo, sort.cardIndex()));
        return;
    }
    packing_ = key;
    // The job copies the cards just below, so only patches that come after this point can be
    // missing from its result.
    patchedSincePacking_.clear();
    runInBackground(
        this, packJob_,
        [key = std::move(key), info = sort.sortView().scaleInfo, cards = sort.cardIndex()] {
            // The job owns copies of the key, the facts and the cards, since the model may change
            // while it runs.
            return pack(key, info, cards);
        },
        [this, generation](Packed packed) { adopt(generation, std::move(packed)); });
}

bool AtScaleView::adopt(qint64 generation, Packed packed) {
    // Each packing started or overtaken raises generation_, so only the latest may land: with 3
    // and 4 under way, the result of 3 is dropped whichever arrives first.
    if (generation != generation_)
        return false;
    packing_.reset();
    packed_ = std::move(packed);
    placePacked();
    // This must follow placePacked(), since takeCards() finds the tiles through the new positions
    // and frames. It brings in the edits made during the packing, which the job's copy of the
    // cards did not have.
    takeCards(std::exchange(patchedSincePacking_, {}));
    relayout();
    viewport()->update();
    return true;
}

// Rebuilds all that is derived from packed_, so it has to run whenever packed_ is replaced;
// otherwise positions_ would point at the wrong items or past their end.
void AtScaleView::placePacked() {
    placement_ = place(*packed_);
    frames_.clear();
    positions_.clear();
    for (size_t i = 0; i < packed_->items.size(); ++i) {
        frames_[packed_->items[i].id] = placement_.frames[i];
        positions_[packed_->items[i].id] = i;
    }
    std::set<qint64> shown;
    for (const Item& item : packed_->items)
        shown.insert(item.id);
    // Pictures of ids that are still shown survive the new packing and need no second loading.
    for (auto it = pictures_.begin(); it != pictures_.end();)
        it = shown.count(it->first) ? std::next(it) : pictures_.erase(it);
}

void AtScaleView::takePatchedCards() {
    const std::set<qint64> ids = std::exchange(patched_, {});
    // The tiles on screen take the new cards right away, but the packing under way will replace
    // them with its older copy, so the ids are kept for adopt() as well.
    if (packing_)
        patchedSincePacking_.insert(ids.begin(), ids.end());
    takeCards(ids);
}

// Copies the model's present card into the item of each id and repaints only that tile. Ids
// outside the packing are passed over, and a card gone from the index leaves its item without one.
void AtScaleView::takeCards(const std::set<qint64>& ids) {
    if (!packed_ || ids.empty())
        return;
    const std::map<qint64, ObjectCard>& cards = model_.part<SortModel>().cardIndex();
    for (const qint64 id : ids) {
        const auto position = positions_.find(id);
        if (position == positions_.end())
            continue;
        Item& item = packed_->items[position->second];
        const auto card = cards.find(id);
        std::optional<ObjectCard> fresh =
            card == cards.end() ? std::nullopt : std::optional<ObjectCard>(card->second);
        if (item.card == fresh)
            continue;
        item.card = std::move(fresh);
        const QRectF frame = placement_.frames[position->second];
        // The frame goes from canvas to viewport by the scroll offset, and toAlignedRect() rounds
        // outwards so that no fraction of a point is left unpainted.
        viewport()->update(paintedExtent(frame).translated(0, -scrollOffset()).toAlignedRect());
    }
}

void AtScaleView::relayout() {
    QScrollBar* bar = verticalScrollBar();
    // A canvas 1000.4 high in a viewport of 600 scrolls from 0 to 401; one that fits gets the
    // range 0 to 0, which hides a bar shown only as needed.
    bar->setRange(0, std::max(0, int(std::ceil(placement_.height)) - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(24);
}

int AtScaleView::scrollOffset() const {
    return verticalScrollBar()->value();
}

int AtScaleView::picturesLoading() const {
    int loading = 0;
    for (const auto& [id, picture] : pictures_)
        if (picture.lazy && picture.lazy->isLoading())
            ++loading;
    return loading;
}

// Expects a canvas point, with the scroll offset already added. The spacing between frames belongs
// to no item, which is why a press there can begin a sweep.
std::optional<int> AtScaleView::positionAt(QPointF point) const {
    if (!packed_)
        return std::nullopt;
    for (size_t i = 0; i < placement_.frames.size(); ++i)
        if (placement_.frames[i].contains(point))
            return int(i);
    return std::nullopt;
}

std::optional<qint64> AtScaleView::idAt(QPoint viewportPoint) const {
    const auto position = positionAt(QPointF(viewportPoint.x(), viewportPoint.y() + scrollOffset()));
    if (!position)
        return std::nullopt;
    return packed_->items[size_t(*position)].id;
}

QString AtScaleView::tooltipAt(QPoint viewportPoint) const {
    const auto position = positionAt(QPointF(viewportPoint.x(), viewportPoint.y() + scrollOffset()));
    if (!position)
        return {};
    const Item& item = packed_->items[size_t(*position)];
    const QString name = item.card ? item.card->filename : QString();
    if (item.info && item.tile)
        return name;
    return name.isEmpty() ? unmeasuredHelp(item) : name + "\n" + unmeasuredHelp(item);
}

// Gives the picture scaled for the screen, or a null image when there is none or it has not loaded
// yet. In the live view a missing image is requested and its callback repaints, so the next paint
// asks here again; the scaled copy stays in pictures_ for later paints.
QImage AtScaleView::pictureFor(const Item& item, const std::optional<QString>& stored, double side,
                               std::optional<QSizeF> size) {
    const auto ref = picture(model_, stored);
    if (!ref)
        return {};
    const double scale = devicePixelRatioF();
    // Without a size of its own the picture is fitted into the side, keeping its proportions.
    const auto targetOf = [side, size](const QImage& image) {
        return size ? *size : QSizeF(image.size()).scaled(QSizeF(side, side), Qt::KeepAspectRatio);
    };
    const auto scaledTo = [scale](const QImage& image, QSizeF target) {
        // A target of 100 by 50 at a device pixel ratio of 2 becomes 200 by 100 pixels; the ratio
        // set on the image makes it draw at 100 by 50 again.
        QImage scaled =
            image.scaled((target * scale).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.convertTo(QImage::Format_ARGB32_Premultiplied);
        scaled.setDevicePixelRatio(scale);
        return scaled;
    };
    // A snapshot loads through a picture of its own and leaves pictures_ alone: what comes back
    // here is what gets drawn, with no request and no later repaint.
    if (env_.isSnapshot) {
        LazyPicture once;
        once.setPicture(ref);
        const QImage image = once.current(side, scale, true);
        return image.isNull() || targetOf(image).isEmpty() ? QImage() : scaledTo(image, targetOf(image));
    }
    TilePicture& tile = pictures_[item.id];
    if (!tile.lazy)
        tile.lazy = std::make_unique<LazyPicture>();
    tile.lazy->setPicture(ref);
    const QImage image = tile.lazy->current(side, scale, false);
    if (image.isNull()) {
        tile.lazy->request(side, scale, [this] { viewport()->update(); });
        return image;
    }
    const QSizeF target = targetOf(image);
    if (target.isEmpty())
        return {};
    // Smooth scaling is costly, so it is done again only for another image, size or pixel ratio.
    // The cache key differs between images of different content, so a newly loaded picture
    // replaces the old copy.
    if (tile.source != image.cacheKey() || tile.size != target || tile.scale != scale) {
        tile.scaled = scaledTo(image, target);
        tile.source = image.cacheKey();
        tile.size = target;
        tile.scale = scale;
    }
    return tile.scaled;
}

void AtScaleView::paintItem(QPainter& p, const Item& item, const QRectF& frame, bool selected) {
    if (item.info && item.tile) {
        const AtScale::Tile& t = *item.tile;
        // The frame is a window onto a larger layer that begins further left and up by the bleed:
        // a frame at x = 100 with a left bleed of 10 puts the layer at 90.
        const QPointF layer(frame.x() - t.bleedLeft, frame.y() - t.bleedTop);
        const QSizeF size(t.imgW, t.imgH);
        const QImage image = pictureFor(item, item.info->previewPath, std::max(t.imgW, t.imgH), size);
        if (!image.isNull()) {
            p.save();
            // The picture stays within its tile, which holds the object and its air: the rows are laid
            // out by the tiles, so anything beyond would lie over the neighbours.
            p.setClipRect(frame, Qt::IntersectClip);
            // White leaves the canvas as it is.
            p.setCompositionMode(QPainter::CompositionMode_Multiply);
            p.drawImage(layer + QPointF(t.imgX, t.imgY), image);
            p.restore();
        }
    } else {
        const double side = AtScale::unmeasuredSide;
        const QImage thumb =
            pictureFor(item, item.card ? item.card->thumbPath : std::nullopt, side, std::nullopt);
        if (!thumb.isNull()) {
            // The image holds device pixels, so centring needs its size in points; with the raw
            // pixel size it would sit too far left and up on a screen with a ratio of 2.
            const QSizeF fitted = thumb.deviceIndependentSize();
            p.save();
            p.setOpacity(dimmedOpacity);
            p.drawImage(frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), thumb);
            p.restore();
        }
    }
    if (selected) {
        p.setPen(QPen(env_.colors().muted, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame.adjusted(-selectionGap, -selectionGap, selectionGap, selectionGap));
    }
}

void AtScaleView::paintEvent(QPaintEvent*) {
    // A still picture packs while it is drawn.
    if (env_.isSnapshot)
        repack();
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    // Until the first packing lands there is only the white ground.
    if (!packed_)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double top = scrollOffset();
    const QRectF visible(0, top, viewport()->width(), viewport()->height());
    // From here on everything is drawn in canvas coordinates, the sweep included.
    p.translate(0, -top);
    const std::set<qint64>& selection = model_.part<SortModel>().grid().selection;
    std::set<qint64> shown;
    for (size_t i = 0; i < packed_->items.size(); ++i) {
        const Item& item = packed_->items[i];
        const QRectF& frame = placement_.frames[i];
        if (!paintedExtent(frame).intersects(visible))
            continue;
        shown.insert(item.id);
        paintItem(p, item, frame, selection.count(item.id) > 0);
    }
    // Pictures of tiles scrolled out of view are let go; they come back from the cache.
    for (auto it = pictures_.begin(); it != pictures_.end();)
        it = shown.count(it->first) ? std::next(it) : pictures_.erase(it);
    if (sweep_) {
        QColor fill = env_.colors().ink, outline = env_.colors().ink;
        fill.setAlphaF(0.06f);
        outline.setAlphaF(0.55f);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(*sweep_, fill);
        p.setPen(QPen(outline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(*sweep_);
    }
}

void AtScaleView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The height of the viewport counts in the scroll range but not in the key, so a change of
    // height alone needs this call; after a change of width adopt() lays out once more.
    relayout();
    repack();
}

void AtScaleView::scrollContentsBy(int, int) {
    // Nothing is shifted here, because paintEvent() reads the offset itself.
    viewport()->update();
}

void AtScaleView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    repack();
    relayout();
}

void AtScaleView::hideEvent(QHideEvent* event) {
    // A hidden view holds no pictures; the packing stays, and the next paint asks for the visible
    // ones again.
    pictures_.clear();
    tooltip_.clear();
    QAbstractScrollArea::hideEvent(event);
}

void AtScaleView::sweepTo(QPointF point) {
    const auto& start = scroller_->start();
    if (!start)
        return;
    // Ordering the corners keeps the width and height from turning negative when the pointer goes
    // left or up: from (50, 80) to (20, 100) the sweep covers x 20 to 50 and y 80 to 100.
    sweep_ = QRectF(QPointF(std::min(start->x(), point.x()), std::min(start->y(), point.y())),
                    QPointF(std::max(start->x(), point.x()), std::max(start->y(), point.y())));
    // The selection is worked out anew from the base at each step, so tiles the sweep has drawn
    // back from drop out again unless they belonged to the base.
    std::set<qint64> hits = sweepBase_.value_or(std::set<qint64>());
    for (const auto& [id, frame] : frames_)
        if (frame.intersects(*sweep_))
            hits.insert(id);
    model_.part<SortModel>().setSelection(std::move(hits));
    viewport()->update();
}

void AtScaleView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || env_.isSnapshot)
        return;
    pressAt_ = event->position().toPoint();
    // An id under the press makes it a possible drag, none makes it a possible sweep or a click on
    // the ground; the move and release handlers tell the cases apart by these fields.
    pressedId_ = idAt(*pressAt_);
    if (!pressedId_) {
        // Kept in canvas coordinates, so that the start of a sweep stays on its spot while the
        // view scrolls.
        backgroundPress_ = QPointF(event->position().x(), event->position().y() + scrollOffset());
        return;
    }
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers() | event->modifiers();
    model_.part<SortState>().select(*pressedId_, mods.testFlag(Qt::ControlModifier),
                                    mods.testFlag(Qt::ShiftModifier));
}

void AtScaleView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || env_.isSnapshot)
        return;
    if (const auto id = idAt(event->position().toPoint()))
        model_.part<SortState>().open(*id);
}

void AtScaleView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (backgroundPress_ && (event->buttons() & Qt::LeftButton)) {
        const QPointF canvas(event->position().x(), event->position().y() + scrollOffset());
        // A set sweepBase_ marks the sweep as begun. Before that, a move of (3, 2), about 3.6
        // points, may still be a click, while (3, 3), about 4.2, begins the sweep.
        if (!sweepBase_) {
            const QPointF moved = canvas - *backgroundPress_;
            if (std::hypot(moved.x(), moved.y()) < sweepThreshold)
                return;
            const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers() | event->modifiers();
            const bool adding = mods & (Qt::ShiftModifier | Qt::ControlModifier);
            // Without Shift or Ctrl the base is an empty set rather than no set, as an unset base
            // would mean that no sweep has begun.
            sweepBase_ = adding ? model_.part<SortModel>().grid().selection : std::set<qint64>();
            scroller_->begin(*backgroundPress_, [this](QPointF point) { sweepTo(point); });
        }
        scroller_->setPointer(event->position());
        sweepTo(canvas);
        return;
    }
    if (pressAt_ && pressedId_ && (event->buttons() & Qt::LeftButton) &&
        (at - *pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        // Qt deletes the drag object itself once the drag is over, and the drag owns its mime
        // data.
        auto* drag = new QDrag(this);
        drag->setMimeData(TextDrop::payload(model_.part<SortState>().dragPayload(*pressedId_)));
        // exec() returns only when the drag has ended, and the release may never reach this
        // widget, so the press is forgotten first; otherwise a later move could start the drag
        // again.
        pressAt_.reset();
        pressedId_.reset();
        drag->exec(Qt::CopyAction);
        return;
    }
    tooltip_.show(env_.isSnapshot ? QString() : tooltipAt(at));
}

void AtScaleView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // A press on the ground that never became a sweep is a click and clears the selection, unless
    // Shift or Ctrl shows that more was to be added to it.
    if (backgroundPress_ && !sweepBase_) {
        const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers() | event->modifiers();
        if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier)))
            model_.part<SortModel>().setSelection({});
    }
    // All traces of the press go, whatever it turned into, so that the next one starts afresh; the
    // selection made by a sweep stays.
    scroller_->end();
    pressAt_.reset();
    pressedId_.reset();
    backgroundPress_.reset();
    sweepBase_.reset();
    if (sweep_) {
        sweep_.reset();
        viewport()->update();
    }
}

void AtScaleView::contextMenuEvent(QContextMenuEvent* event) {
    if (env_.isSnapshot)
        return;
    const auto position = positionAt(QPointF(event->pos().x(), event->pos().y() + scrollOffset()));
    if (!position)
        return;
    const Item& item = packed_->items[size_t(*position)];
    // The menu acts on a card, so an item that has none gets no menu.
    if (!item.card)
        return;
    CardMenu::popup(model_, *item.card, this, event->globalPos());
}

void AtScaleView::leaveEvent(QEvent* event) {
    // No more moves arrive once the pointer is outside, so the tooltip has to be taken down here.
    tooltip_.clear();
    QAbstractScrollArea::leaveEvent(event);
}

} // namespace tessarin
