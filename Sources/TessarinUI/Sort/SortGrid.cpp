/*
 * Draws the rows of the sort model as a scrolling grid of card and group tiles and turns the mouse
 * into selection, sweeps, drags, menus and card actions. One geometry, worked out by relayout, is
 * shared by painting, hit testing and scrolling, so it has to be brought up to date before any of
 * them after the rows or the width change. Painting keeps finished tiles and scaled pictures for
 * the visible page and its neighbours, and a timer fills in the neighbours between events. On
 * hiding, the scroll position goes into the sort state, and showing the grid again takes it back.
 */
#include "TessarinUI/Sort/SortGrid.h"

#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Kit/ScrollBars.h"
#include "TessarinUI/Kit/TextDrop.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Menus/Renaming.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Collections/FragmentGroupActions.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/NamePrompt.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Panels/BadgeSheetView.h"
#include "TessarinUI/Shared/GroupTile.h"
#include "TessarinUI/Shared/LazyPicture.h"
#include "TessarinUI/Shared/SweepScroller.h"
#include "TessarinUI/Sort/CardTile.h"
#include "TessarinUI/Sort/SortFormActions.h"
#include "TessarinUI/Sort/SortFormRefresh.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace tessarin {

// A finished card tile together with what it was painted from. tileOf compares input, picture key
// and scale with the current ones and paints again when one differs.
struct SortGrid::PaintedTile {
    static constexpr int pad = 20; // room for the shadow and the proposal ring outside the tile
    CardTile::Input input;
    qint64 picture = 0;
    double scale = 0;
    QImage image;
};

// Fits as many columns as the wanted tile size allows, then widens the tiles to fill the line.
// Width 1000 with tile size 176 and the usual margins gives (1000 - 40 + 14) / 190, so 5 columns,
// and tiles of (960 - 56) / 5 = 180.8. A tile size of zero or less counts as 176. There is at
// least one column, even where the width is too small for it, so dividing by the columns holds.
SortGrid::Geometry SortGrid::geometry(double width, double tileSize, bool clean, int cells) {
    Geometry g;
    g.margin = clean ? 0 : 20;
    g.gap = clean ? 0 : 14;
    const double t = tileSize > 0 ? tileSize : 176;
    g.columns = std::max(1, int((width - 2 * g.margin + g.gap) / (t + g.gap)));
    g.tile = std::max(t, (width - 2 * g.margin - (g.columns - 1) * g.gap) / g.columns);
    g.cellHeight = CardTile::height(g.tile, clean);
    // Rounds up, so that a part-filled last line counts: 11 cells in 5 columns make (11 + 4) / 5 =
    // 3 lines.
    g.rowCount = (cells + g.columns - 1) / g.columns;
    g.contentHeight =
        g.rowCount == 0 ? 0 : 2 * g.margin + g.rowCount * g.cellHeight + (g.rowCount - 1) * g.gap;
    return g;
}

SortGrid::SortGrid(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model), env_(env) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    styleScrollBar(verticalScrollBar(), env.colors());
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    scroller_ = new SweepScroller(*this);
    ahead_ = new QTimer(this);
    // A single shot at interval 0 fires once the events already waiting are handled, so painting
    // ahead gives way to input. paintEvent starts it, and paintAhead starts it again while work is
    // left.
    ahead_->setSingleShot(true);
    ahead_->setInterval(0);
    connect(ahead_, &QTimer::timeout, this, &SortGrid::paintAhead);
    OncePerTurn* once = refreshSortForm(
        *this, model_, env_.isSnapshot, [this] { relayout(); }, [this](qint64 id) { reveal(id); },
        {SortModel::Field::rows, SortModel::Field::cards, SortModel::Field::selection,
         SortModel::Field::tileSize, SortModel::Field::cleanView, SortModel::Field::similar,
         SortModel::Field::referenceCardSources});
    // Tiles also show state held outside the sort model: the lit group, the proposals and the
    // archive state. These go through the same helper, so they share its one refresh.
    scheduleOnFields(once, model_.part<SortState>(), {SortState::Field::hoveredGroup});
    scheduleOnFields(once, model_.part<ImportModel>(), {ImportModel::Field::angleProposals});
    scheduleOnFields(once, model_.part<ArchiveModel>(), {ArchiveModel::Field::archiveStates});
    // Once the user scrolls, the grid stays where they take it.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { returning_.reset(); });
}

// Once this destructor has run, virtual calls no longer reach the hideEvent override, so a grid
// deleted while showing has to keep its place here.
SortGrid::~SortGrid() {
    // Leaving the step deletes the grid as it shows: where it stood is kept for coming back.
    if (isVisible() && !env_.isSnapshot)
        rememberScroll();
}

// Brings geometry_ and the scroll bar in line with the rows, the tile size and the viewport. Cell
// positions taken before this call are out of date after it.
void SortGrid::relayout() {
    const bool clean = model_.part<SortModel>().sortView().cleanView;
    geometry_ = geometry(viewport()->width(), model_.part<SortModel>().grid().tileSize, clean,
                         int(model_.part<SortModel>().grid().rows.size()));
    QScrollBar* bar = verticalScrollBar();
    // Rounded up, so that the last fraction of a pixel can still be scrolled to. Content shorter
    // than the viewport gives the range 0 to 0.
    bar->setRange(0, std::max(0, int(std::ceil(geometry_.contentHeight)) - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(int(geometry_.cellHeight / 4));
    // A hidden grid leaves the column count in the shared state alone.
    if (isVisible())
        model_.part<SortState>().setGridColumns(geometry_.columns);
}

QRectF SortGrid::cellRect(int index) const {
    const int line = index / geometry_.columns;
    const int column = index % geometry_.columns;
    return {geometry_.margin + column * (geometry_.tile + geometry_.gap),
            geometry_.margin + line * (geometry_.cellHeight + geometry_.gap), geometry_.tile,
            geometry_.cellHeight};
}

int SortGrid::scrollOffset() const {
    return verticalScrollBar()->value();
}

void SortGrid::scrollToOffset(int y) {
    verticalScrollBar()->setValue(y);
}

// The rows on screen as a half-open range, widened to whole lines and cut to the row count. With
// margin 20, cells 186 high, gap 14 and 5 columns, offset 210 in a viewport 400 high gives top 190
// and bottom 590. The first line is floor(204 / 200) = 1 and the last floor(590 / 200) = 2, so the
// range is 5 to 15.
std::pair<int, int> SortGrid::visibleRange() const {
    const int count = int(model_.part<SortModel>().grid().rows.size());
    if (count == 0)
        return {0, 0};
    const double pitch = geometry_.cellHeight + geometry_.gap;
    const double top = scrollOffset() - geometry_.margin;
    const double bottom = top + viewport()->height();
    // The gap is added because a line ends that much before the next begins: a line with nothing
    // but its gap in view is left out. At offset 0 the result would be negative, hence the lower
    // bound.
    const int firstLine = std::max(0, int(std::floor((top + geometry_.gap) / pitch)));
    const int lastLine = std::max(firstLine, int(std::floor(bottom / pitch)));
    return {std::min(count, firstLine * geometry_.columns),
            std::min(count, (lastLine + 1) * geometry_.columns)};
}

// Takes a viewport point and tests just the visible cells. A point in a margin, in a gap or past
// the last cell gives no index, which mousePressEvent takes as the background.
std::optional<int> SortGrid::indexAt(QPoint point) const {
    const QPointF content(point.x(), point.y() + scrollOffset());
    const auto [first, last] = visibleRange();
    for (int i = first; i < last; ++i)
        if (cellRect(i).contains(content))
            return i;
    return std::nullopt;
}

void SortGrid::reveal(qint64 rowId) {
    // An explicit target wins over a return still under way, whose later landings would otherwise
    // pull the grid back.
    returning_.reset();
    const auto& rows = model_.part<SortModel>().grid().rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id() != rowId)
            continue;
        const QRectF cell = cellRect(int(i));
        const int top = scrollOffset();
        const int height = viewport()->height();
        // A cell already in view with its margin does not move the grid. The top edge is tested
        // first, so a cell cut off at both ends is lined up at its top. An id not among the rows
        // does nothing.
        if (cell.top() - geometry_.margin < top)
            glideScrollBar(verticalScrollBar(), int(cell.top() - geometry_.margin));
        else if (cell.bottom() + geometry_.margin > top + height)
            glideScrollBar(verticalScrollBar(), int(std::ceil(cell.bottom() + geometry_.margin - height)));
        return;
    }
}

bool SortGrid::isLit(const GridRow& row) const {
    const auto hovered = model_.part<SortState>().hoveredGroup();
    if (!hovered)
        return false;
    // Both the group's own tile and the cards of its pieces light up. A row that is not a group is
    // taken to hold a card.
    if (const FragmentGroup* group = row.group())
        return group->id == *hovered;
    return row.card()->fragmentGroup == hovered;
}

namespace {

// Scales to the largest size that keeps the proportions inside box, counted in device pixels. An
// 800 by 600 image for a box of 160 at scale 2 becomes 320 by 240 pixels, which the pixel ratio
// then makes 160 by 120 in painter units.
QImage fitted(const QImage& image, QSizeF box, double scale) {
    const QSize pixels = QSizeF(image.size()).scaled(box * scale, Qt::KeepAspectRatio).toSize();
    QImage scaled = image.size() == pixels
                        ? image
                        : image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Kept in the painter's own format, so that every later paint is a plain copy.
    scaled.convertTo(QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(scale);
    return scaled;
}

} // namespace

// Returns the picture at its drawn size, or a null image when there is none or it is not loaded
// yet. slot tells apart the pictures of one row: 0 for a card, 0 to 3 for the members shown on a
// group tile.
QImage SortGrid::pictureFor(qint64 rowId, int slot, const std::optional<QString>& stored, double side,
                            QSizeF box, bool eager) {
    const auto ref = picture(model_, stored);
    if (!ref)
        return {};
    const double scale = devicePixelRatioF();
    // The eager path works with a LazyPicture of its own and leaves pictures_ untouched, so
    // painting a snapshot of the whole grid does not fill the cache.
    if (eager) {
        LazyPicture once;
        once.setPicture(ref);
        const QImage image = once.current(side, scale, true);
        return image.isNull() ? image : fitted(image, box, scale);
    }
    CellPicture& cell = pictures_[{rowId, slot}];
    if (!cell.lazy)
        cell.lazy = std::make_unique<LazyPicture>();
    cell.lazy->setPicture(ref);
    const QImage image = cell.lazy->current(side, scale, false);
    if (image.isNull()) {
        // The tile is painted without its picture for now. The repaint asked for here comes back
        // through this method and then finds the image.
        cell.lazy->request(side, scale, [this]() { viewport()->update(); });
        return image;
    }
    // Smooth scaling is costly, so the scaled copy is kept until the source image, the box or the
    // screen scale changes.
    if (cell.source != image.cacheKey() || cell.box != box || cell.scale != scale) {
        cell.scaled = fitted(image, box, scale);
        cell.source = image.cacheKey();
        cell.box = box;
        cell.scale = scale;
    }
    return cell.scaled;
}

// Keeps the caches bounded by the rows near the view. Entries are matched by row id rather than
// index, so they survive a change of order as long as their row stays in the range.
void SortGrid::dropPicturesOutside(int first, int last) {
    const auto& rows = model_.part<SortModel>().grid().rows;
    std::set<qint64> shown;
    for (int i = first; i < last; ++i)
        shown.insert(rows[size_t(i)].id());
    for (auto it = pictures_.begin(); it != pictures_.end();)
        it = shown.count(it->first.first) ? std::next(it) : pictures_.erase(it);
    for (auto it = tiles_.begin(); it != tiles_.end();)
        it = shown.count(it->first) ? std::next(it) : tiles_.erase(it);
}

// Group tiles are painted afresh on each call; just their member pictures, at most four, are kept.
// A member without a picture still takes its place in the list as a null image, so positions match
// the members.
void SortGrid::paintGroup(QPainter& p, const QRectF& cell, const GridRow& row, bool lit, bool eager) {
    const FragmentGroup& group = *row.group();
    const double side = GroupTile::cellSide(geometry_.tile);
    std::vector<QImage> pictures;
    for (size_t i = 0; i < std::min<size_t>(4, group.members.size()); ++i)
        pictures.push_back(
            pictureFor(row.id(), int(i), group.members[i].thumbPath, side, QSizeF(side, side), eager));
    GroupTile::paint(p, QRectF(cell.topLeft(), QSizeF(geometry_.tile, cell.height())), group, pictures, lit,
                     model_.part<SortModel>().sortView().cleanView, env_.colors());
}

// Gathers what decides the look of a card tile. It serves painting, hit testing and tooltips
// alike, so the marks the pointer can hit are those that were drawn. The row at i must hold a
// card, as the pointer is used unchecked.
CardTile::Input SortGrid::tileInput(int i) const {
    const GridRow& row = model_.part<SortModel>().grid().rows[size_t(i)];
    CardTile::Input input;
    input.card = *row.card();
    input.size = geometry_.tile;
    input.selected = model_.part<SortModel>().grid().selection.count(input.card.id) > 0;
    input.clean = model_.part<SortModel>().sortView().cleanView;
    input.lit = isLit(row);
    input.hovering = hovered_ == i;
    input.proposed = model_.part<ImportModel>().proposedIDs().count(input.card.id) > 0;
    input.similarityNote = model_.part<SortModel>().similarityNote(input.card.id);
    const auto& states = model_.part<ArchiveModel>().archiveStates();
    if (const auto found = states.find(input.card.id); found != states.end())
        input.archive = found->second;
    const auto& sources = model_.part<SortModel>().grid().referenceCardSources;
    if (const auto found = sources.find(input.card.id); found != sources.end())
        input.referenceCard = found->second;
    return input;
}

// Returns the kept tile of a card row, painting it first if needed. The reference points into
// tiles_ and holds until that entry is repainted or dropped by dropPicturesOutside or hideEvent.
const QImage& SortGrid::tileOf(int i) {
    const GridRow& row = model_.part<SortModel>().grid().rows[size_t(i)];
    const CardTile::Input input = tileInput(i);
    const QImage image = pictureFor(row.id(), 0, input.card.thumbPath, geometry_.tile,
                                    QSizeF(geometry_.tile - 16, geometry_.tile - 16), false);
    auto& painted = tiles_[row.id()];
    if (!painted)
        painted = std::make_unique<PaintedTile>();
    const double scale = devicePixelRatioF();
    // input holds the tile size and the clean view, from which the cell height follows, so a new
    // layout is noticed as well. A null picture has key 0, so a tile painted without its picture
    // is painted again once the picture arrives.
    if (painted->image.isNull() || !(painted->input == input) || painted->picture != image.cacheKey() ||
        painted->scale != scale) {
        const int pad = PaintedTile::pad;
        const QRectF cell = cellRect(i);
        // The image is larger than the cell by pad on every side, and paintCells moves it back by
        // the same amount. A tile 180.8 wide at scale 2 needs (180.8 + 40) * 2 = 441.6 pixels,
        // rounded to 442.
        const QSizeF size(cell.width() + 2 * pad, cell.height() + 2 * pad);
        painted->image = QImage((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        painted->image.setDevicePixelRatio(scale);
        painted->image.fill(Qt::transparent);
        QPainter tilePainter(&painted->image);
        tilePainter.setRenderHint(QPainter::Antialiasing);
        tilePainter.setRenderHint(QPainter::SmoothPixmapTransform);
        CardTile::paint(tilePainter, QRectF(pad, pad, cell.width(), cell.height()), input, image,
                        env_.colors());
        painted->input = input;
        painted->picture = image.cacheKey();
        painted->scale = scale;
    }
    return painted->image;
}

// Paints the rows from first up to but not including last, shifted up by top. The eager way paints
// cards straight onto p without kept tiles; otherwise cards are copied from tileOf.
void SortGrid::paintCells(QPainter& p, int first, int last, double top, bool eager, double) {
    const auto& rows = model_.part<SortModel>().grid().rows;
    std::vector<int> litCells;
    auto paintOne = [&](int i) {
        const GridRow& row = rows[size_t(i)];
        const QRectF cell = cellRect(i).translated(0, -top);
        if (row.isGroup()) {
            paintGroup(p, cell, row, isLit(row), eager);
            return;
        }
        if (!eager) {
            // A kept tile is drawn unscaled at whole device pixels with smooth scaling off: the raster
            // engine then copies it straight, instead of sampling it and handing the rows to its
            // thread pool, which costs more than the copy.
            const QImage& tile = tileOf(i);
            const QPointF at = cell.topLeft() - QPointF(PaintedTile::pad, PaintedTile::pad);
            const double scale = tile.devicePixelRatio();
            const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            // Rounding is done in device pixels: at scale 1.5, x = 10.3 is 15.45 pixels, goes to
            // 15 and is drawn at 10.
            p.drawImage(QPointF(std::round(at.x() * scale) / scale, std::round(at.y() * scale) / scale),
                        tile);
            p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
            return;
        }
        CardTile::Input input = tileInput(i);
        // The pointer's place is no part of an eager picture.
        input.hovering = false;
        const QImage image = pictureFor(row.id(), 0, input.card.thumbPath, geometry_.tile,
                                        QSizeF(geometry_.tile - 16, geometry_.tile - 16), true);
        CardTile::paint(p, cell, input, image, env_.colors());
    };
    for (int i = first; i < last; ++i) {
        if (isLit(rows[size_t(i)]))
            litCells.push_back(i);
        else
            paintOne(i);
    }
    for (int i : litCells) // lit pieces lie over their neighbours
        paintOne(i);
}

// One page to either side of the visible range, cut to the rows there are: 5 to 15 out of 100
// becomes 0 to 25. paintAhead fills this range and paintEvent drops what lies outside it, so both
// have to use the same one, or tiles made ahead would be thrown away at the next paint.
std::pair<int, int> SortGrid::aheadRange(int first, int last) const {
    const int count = int(model_.part<SortModel>().grid().rows.size());
    const int page = last - first;
    return {std::max(0, first - page), std::min(count, last + page)};
}

void SortGrid::paintAhead() {
    if (!isVisible())
        return;
    // A few milliseconds at a time, so that input waiting behind it is never held up for long.
    constexpr qint64 budgetMs = 4;
    QElapsedTimer clock;
    clock.start();
    const auto& rows = model_.part<SortModel>().grid().rows;
    const auto [first, last] = visibleRange();
    const auto [from, to] = aheadRange(first, last);
    // The page below first, where scrolling mostly goes, then the page above.
    for (const auto& [begin, end] : {std::pair(last, to), std::pair(from, first)}) {
        for (int i = begin; i < end; ++i) {
            // Groups have no kept tile to prepare.
            if (rows[size_t(i)].isGroup())
                continue;
            tileOf(i);
            // The clock is read after a tile, so every turn gets at least one done, though a slow
            // one may overrun the budget. The next turn walks the range from its start again,
            // where tiles that are still current are not repainted.
            if (clock.elapsed() >= budgetMs) {
                ahead_->start();
                return;
            }
        }
    }
}

void SortGrid::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(viewport()->rect(),
               model_.part<SortModel>().sortView().cleanView ? QColor(Qt::white) : env_.colors().plate);
    const auto [first, last] = visibleRange();
    paintCells(p, first, last, scrollOffset(), env_.isSnapshot, viewport()->width());
    const auto [from, to] = aheadRange(first, last);
    // Done after painting, when the pictures and tiles of the visible rows have been used.
    dropPicturesOutside(from, to);
    if (!env_.isSnapshot && !ahead_->isActive())
        ahead_->start();
    if (sweep_) {
        // The band is held in content coordinates, so it stays with the cards while the grid
        // scrolls under it.
        const QRectF band = sweep_->translated(0, -scrollOffset());
        QColor fill = env_.colors().ink, outline = env_.colors().ink;
        fill.setAlphaF(0.06);
        outline.setAlphaF(0.55);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(band, fill);
        p.setPen(QPen(outline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(band);
    }
}

// Takes a point in content coordinates and selects the cards touched by the band from the start of
// the sweep to that point. It is called for pointer moves and is also handed to the scroller as
// its callback.
void SortGrid::sweepTo(QPointF point) {
    const auto& start = scroller_->start();
    if (!start)
        return;
    const QRectF band(QPointF(std::min(start->x(), point.x()), std::min(start->y(), point.y())),
                      QPointF(std::max(start->x(), point.x()), std::max(start->y(), point.y())));
    sweep_ = band;
    // The selection is built anew from the base each time, so a card the band has left again drops
    // out, while one selected before an adding sweep stays.
    std::set<qint64> hits = sweepBase_.value_or(std::set<qint64>());
    const auto& rows = model_.part<SortModel>().grid().rows;
    const double pitch = geometry_.cellHeight + geometry_.gap;
    // Narrows the test to the lines the band can reach; intersects then decides cell by cell,
    // since the band may begin in a gap. A band wholly in the top margin gives last line -1, so
    // last is 0 and nothing is tested.
    const int firstLine = std::max(0, int(std::floor((band.top() - geometry_.margin) / pitch)));
    const int lastLine = int(std::floor((band.bottom() - geometry_.margin) / pitch));
    const int first = std::min(int(rows.size()), firstLine * geometry_.columns);
    const int last = std::min(int(rows.size()), (lastLine + 1) * geometry_.columns);
    for (int i = first; i < last; ++i)
        if (const ObjectCard* card = rows[size_t(i)].card(); card && cellRect(i).intersects(band))
            hits.insert(card->id);
    model_.part<SortModel>().setSelection(std::move(hits));
    viewport()->update();
}

// Paints the whole grid, scrolled or not, into one image of the given width. geometry_ is replaced
// for the time of painting because cellRect reads it, and relayout at the end puts back the one
// for the viewport.
QImage SortGrid::snapshot(int width) {
    const bool clean = model_.part<SortModel>().sortView().cleanView;
    geometry_ = geometry(width, model_.part<SortModel>().grid().tileSize, clean,
                         int(model_.part<SortModel>().grid().rows.size()));
    // An empty grid has content height 0; the height of at least 1 keeps the image from being
    // null.
    QImage image(QSize(width, std::max(1, int(std::ceil(geometry_.contentHeight)))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(clean ? QColor(Qt::white) : env_.colors().plate);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    paintCells(p, 0, int(model_.part<SortModel>().grid().rows.size()), 0, true, width);
    p.end();
    relayout();
    return image;
}

void SortGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

// The base class would shift the viewport's pixels. Tiles are drawn at offsets taken from the
// scroll bar, so a repaint is enough.
void SortGrid::scrollContentsBy(int, int) {
    viewport()->update();
}

void SortGrid::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // The layout comes first, since the return to the kept card is measured by it.
    relayout();
    returnToScroll();
}

void SortGrid::hideEvent(QHideEvent* event) {
    // The place is kept while the layout still stands; the caches are then emptied, so a hidden
    // grid holds no pictures.
    rememberScroll();
    pictures_.clear();
    tiles_.clear();
    QAbstractScrollArea::hideEvent(event);
}

// Keeps the first card that reaches below the top edge and how far the view has gone into it. With
// the card at 220 and the offset at 250, delta is 30; if the card later sits at 420, the grid
// lands at 450. Group rows are passed over, and with no card in view nothing is kept.
void SortGrid::rememberScroll() {
    const auto& rows = model_.part<SortModel>().grid().rows;
    const auto [first, last] = visibleRange();
    SortState& state = model_.part<SortState>();
    state.sortReturn.reset();
    const int top = scrollOffset();
    for (int i = first; i < last; ++i) {
        const QRectF cell = cellRect(i);
        if (rows[size_t(i)].isGroup() || cell.bottom() <= top)
            continue;
        state.sortReturn = SortState::Return{rows[size_t(i)].id(), top - cell.top()};
        return;
    }
}

// The remembered card is landed on a few times while the grid settles, then never again: a sweep
// scrolling the grid, a new layout or a card coming back by Undo leave the scroll where it is.
void SortGrid::returnToScroll() {
    // Taking the value out of the state means one kept place serves one return.
    const auto kept = std::exchange(model_.part<SortState>().sortReturn, std::nullopt);
    // The new run number makes timers left from an earlier showing do nothing when they fire.
    ++returnRun_;
    returning_.reset();
    if (!kept)
        return;
    const auto& rows = model_.part<SortModel>().grid().rows;
    if (std::none_of(rows.begin(), rows.end(), [&](const GridRow& row) { return row.id() == kept->id; }))
        return;
    returning_ = kept;
    const int run = returnRun_;
    // A coarse jump on the next turn, then two fine corrections once the grid has its size.
    for (const int delay : {0, 80, 300})
        QTimer::singleShot(delay, this, [this, run, last = delay == 300] {
            if (run != returnRun_)
                return;
            landReturn();
            if (last)
                returning_.reset();
        });
}

// Looks the card up again on every landing, as rows and layout may have changed since the last.
// Setting the scroll bar's value does not emit actionTriggered, so a landing does not cancel the
// ones after it.
void SortGrid::landReturn() {
    if (!returning_)
        return;
    const auto& rows = model_.part<SortModel>().grid().rows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id() == returning_->id) {
            scrollToOffset(int(std::lround(cellRect(int(i)).top() + returning_->delta)));
            return;
        }
}

// Handles a press and, with twice set, a double click. Qt sends the first press before the double
// click, so actions on most marks are skipped when twice is set, or they would run a second time.
// Cases that return leave the selection alone; those that break go on to open or select the card.
void SortGrid::click(QMouseEvent* event, bool twice) {
    const auto index = indexAt(event->position().toPoint());
    if (!index)
        return;
    const GridRow& row = model_.part<SortModel>().grid().rows[size_t(*index)];
    SortState& state = model_.part<SortState>();
    if (const FragmentGroup* group = row.group()) {
        FragmentGroupActions::showGroup(model_, group->id);
        return;
    }
    const CardTile::Input input = tileInput(*index);
    const ObjectCard& card = input.card;
    // The position within the cell, which is what partAt expects.
    const QPointF local =
        QPointF(event->position().x(), event->position().y() + scrollOffset()) - cellRect(*index).topLeft();
    const CardTile::Part part = CardTile::partAt(input, local);
    switch (part) {
    case CardTile::Part::fragment:
        if (card.fragmentGroup)
            FragmentGroupActions::showGroup(model_, *card.fragmentGroup);
        return;
    case CardTile::Part::label:
        if (!twice)
            SortFormActions::pickLabel(model_, this, event->globalPosition().toPoint(), env_.colors(),
                                       card.id);
        return;
    case CardTile::Part::filename:
        if (twice) {
            Renaming::rename(model_, card);
            return;
        }
        // A single click on the name selects the card like a click on its picture.
        break;
    case CardTile::Part::scale:
        if (!twice && card.isMetric) {
            model_.part<SortModel>().showMeasurements(card.id);
            presentBadgeSheet(model_);
        }
        return;
    case CardTile::Part::notes:
        if (!twice) {
            model_.part<SortModel>().showNote(card.id);
            presentBadgeSheet(model_);
        }
        return;
    case CardTile::Part::views:
        if (!twice && card.viewCount > 0)
            model_.part<SortModel>().showAngles(card.id);
        return;
    case CardTile::Part::archive:
        // Only an object with changes not yet sent has something to sync.
        if (!twice && input.archive && !input.archive->changed.empty())
            model_.part<ArchiveModel>().syncWithArchive({card.id});
        return;
    case CardTile::Part::pick:
    case CardTile::Part::reject:
        return; // these marks act on themselves only
    default:
        break;
    }
    if (twice) {
        state.open(card.id);
        return;
    }
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers() | event->modifiers();
    const bool extending = mods.testFlag(Qt::ControlModifier);
    const bool range = mods.testFlag(Qt::ShiftModifier);
    // When the state asks for it, the selection waits for the button to come up. A drag that
    // starts first clears the wait, so dragging leaves the selection as it was.
    if (state.selectsOnRelease(card.id, extending, range))
        selectOnRelease_ = card.id;
    else
        state.select(card.id, extending, range);
}

void SortGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressAt_ = event->position().toPoint();
    // Cleared before click, which may set it for this press.
    selectOnRelease_.reset();
    const auto index = indexAt(*pressAt_);
    // Stored in content coordinates, so the starting corner stays on the same spot when the sweep
    // scrolls the grid.
    if (!index && !env_.isSnapshot)
        backgroundPress_ = QPointF(event->position().x(), event->position().y() + scrollOffset());
    // The id is kept rather than the index, so a drag still names the pressed row if the order
    // changes meanwhile.
    pressedId_ = index ? std::optional<qint64>(model_.part<SortModel>().grid().rows[size_t(*index)].id())
                       : std::nullopt;
    click(event, false);
}

void SortGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        click(event, true);
}

// A held button is tried first as a sweep from the background, then as a drag of the pressed row;
// otherwise the move updates the hover, the lit group and the tooltip.
void SortGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (backgroundPress_ && (event->buttons() & Qt::LeftButton)) {
        const QPointF content(event->position().x(), event->position().y() + scrollOffset());
        // sweepBase_ doubles as the sign that a sweep is under way. A move of 2 and 1 pixels adds
        // up to 3 and is still a click; 2 and 2 make 4 and start the sweep.
        if (!sweepBase_) {
            if ((content - *backgroundPress_).manhattanLength() < 4)
                return;
            const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers() | event->modifiers();
            const bool adding = mods & (Qt::ShiftModifier | Qt::ControlModifier);
            // With Shift or Ctrl the sweep adds to the selection as it stands now; otherwise it
            // starts from nothing.
            sweepBase_ = adding ? model_.part<SortModel>().grid().selection : std::set<qint64>();
            scroller_->begin(*backgroundPress_, [this](QPointF point) { sweepTo(point); });
        }
        // The scroller gets the pointer in viewport coordinates, sweepTo the same point in content
        // coordinates.
        scroller_->setPointer(event->position());
        sweepTo(content);
        return;
    }
    if (pressAt_ && (event->buttons() & Qt::LeftButton) && pressedId_ && *pressedId_ > 0 &&
        !env_.isSnapshot && (at - *pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        const QString text = model_.part<SortState>().dragPayload(*pressedId_);
        // Both are cleared before the drag starts, so later moves cannot start it again and the
        // release does not select the card.
        pressAt_.reset();
        selectOnRelease_.reset();
        TextDrop::drag(this, text, Qt::CopyAction);
        return;
    }
    const auto index = indexAt(at);
    if (index != hovered_) {
        hovered_ = index;
        viewport()->update();
    }
    // A group tile lights its pieces wherever the pointer is on it; a card only from its fragment mark.
    std::optional<qint64> group;
    QString help;
    if (index) {
        const GridRow& row = model_.part<SortModel>().grid().rows[size_t(*index)];
        if (row.card()) {
            const CardTile::Input input = tileInput(*index);
            const QPointF local = QPointF(at.x(), at.y() + scrollOffset()) - cellRect(*index).topLeft();
            const CardTile::Part part = CardTile::partAt(input, local);
            if (part == CardTile::Part::fragment)
                group = input.card.fragmentGroup;
            if (!env_.isSnapshot)
                help = CardTile::tooltip(input, part);
        } else if (const FragmentGroup* shown = row.group()) {
            group = shown->id;
            if (!env_.isSnapshot)
                help = GroupTile::tooltip(*shown);
        }
    }
    model_.part<SortState>().setHoveredGroup(group);
    tooltip_.show(help);
}

void SortGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<qint64> id = std::exchange(selectOnRelease_, std::nullopt))
        model_.part<SortState>().select(*id, false, false);
    // A press on the background that never became a sweep is a plain click and clears the
    // selection, unless Shift or Ctrl is held. This has to be asked before both values are reset
    // below.
    if (backgroundPress_ && !sweepBase_) {
        const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers() | event->modifiers();
        if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier)))
            model_.part<SortModel>().setSelection({});
    }
    // The scroller is stopped before the sweep's own state is cleared, so the band is gone for
    // good once reset.
    scroller_->end();
    backgroundPress_.reset();
    sweepBase_.reset();
    if (sweep_) {
        sweep_.reset();
        viewport()->update();
    }
}

void SortGrid::contextMenuEvent(QContextMenuEvent* event) {
    if (!env_.isSnapshot)
        SortFormActions::showMenu(model_, this, indexAt(event->pos()), event->globalPos());
}

void SortGrid::leaveEvent(QEvent* event) {
    // Without this the last tile would stay hovered and its group lit after the pointer has gone,
    // as no further move arrives.
    hovered_.reset();
    model_.part<SortState>().setHoveredGroup(std::nullopt);
    tooltip_.clear();
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}

} // namespace tessarin
