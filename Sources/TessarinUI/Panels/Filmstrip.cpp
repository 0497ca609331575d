/*
 * Draws a foldable strip of thumbnails under tabs that choose between the listing, the fragments
 * and the angles of the open object. The listing comes from the sort model's cards in refresh,
 * while the two groups are read in the background by readGroups; both end in showLists, which sets
 * the tabs and hands the current list to the row. readFor_ names the object last asked for and
 * shownObject_ the one whose groups have arrived, so they differ while a newly opened object is
 * being read. A click on a thumbnail goes to the model, whose changes the strip then follows.
 */
#include "TessarinUI/Panels/Filmstrip.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/StoredPreferences.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/LazyPicture.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <unordered_map>

namespace tessarin {

namespace {

const QString filmstripOpenKey = QStringLiteral("filmstripOpen");
constexpr int stripThumbSide = 54;
constexpr int stripThumbMargin = 2;
// The thumbnail with its margin on both sides: 54 + 2 × 2 = 58. The selection ring is drawn in
// that margin.
constexpr int stripCell = stripThumbSide + 2 * stripThumbMargin;
constexpr int stripGap = 8;
constexpr int stripInset = 20;
// Leaves 8 pixels above and below a cell of 58.
constexpr int stripRowHeight = 74;
// A snapshot shows the open object and those after it, as many as fit a window.
constexpr int stripSnapshotLimit = 16;
constexpr int stripScrollMs = 200;

// A small chevron of semibold strokes, pointing down or up.
void drawStripChevron(QPainter& p, QPointF centre, double size, bool up, const QColor& color) {
    const double half = size / 2;
    // The y axis points down, so a positive rise puts the middle point below the two ends. At size
    // 8 a chevron pointing down has its ends 2 above the centre and its tip 2 below; pointing up,
    // the signs swap.
    const double rise = up ? -size / 4 : size / 4;
    QPainterPath stroke;
    stroke.moveTo(centre + QPointF(-half, -rise));
    stroke.lineTo(centre + QPointF(0, rise));
    stroke.lineTo(centre + QPointF(half, -rise));
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stroke);
}

// One tab above the strip: its title, a count of its items and, on the current tab, the fold chevron.
// The current tab of an unfolded strip is backed like the strip, so that it reads as the strip's tab.
class FilmstripTabButton : public QAbstractButton {
public:
    FilmstripTabButton(const Theme& theme, QWidget* parent) : QAbstractButton(parent), theme_(theme) {
        setCursor(Qt::PointingHandCursor);
    }

    // The title, the count and being current all change the width, the last through the bolder
    // font and the chevron, so the layout is told to ask for the size again before the repaint.
    void set(const QString& title, std::optional<int> count, bool current, bool open) {
        setText(title);
        count_ = count;
        current_ = current;
        open_ = open;
        updateGeometry();
        update();
    }

    // Adds up the same paddings, gaps and widths that paintEvent steps through from left to right.
    // The two have to change together, or the badge or the chevron would run past the edge of the
    // button.
    QSize sizeHint() const override {
        int width = 10 + QFontMetrics(titleFont()).horizontalAdvance(text()) + 10;
        if (count_)
            width += 5 + badgeWidth();
        if (current_)
            width += 5 + 8;
        return {width, 5 + std::max(QFontMetrics(titleFont()).height(), 16) + 5};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (current_ && open_) {
            const QRectF r = rect();
            constexpr double radius = 5;
            QPainterPath back;
            // The outline runs from the bottom left up and round the two top corners. The bottom
            // corners stay square, so that the tab joins the strip below without a notch.
            back.moveTo(r.bottomLeft());
            back.lineTo(r.left(), r.top() + radius);
            back.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
            back.lineTo(r.right() - radius, r.top());
            back.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
            back.lineTo(r.bottomRight());
            back.closeSubpath();
            p.fillPath(back, theme_.plate);
        }
        const QColor ink = current_ ? theme_.ink : theme_.muted;
        double x = 10;
        p.setFont(titleFont());
        p.setPen(ink);
        const int titleWidth = QFontMetrics(titleFont()).horizontalAdvance(text());
        p.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        x += titleWidth;
        if (count_) {
            x += 5;
            const QRectF badge(x, (height() - 15) / 2.0, badgeWidth(), 15);
            p.setPen(Qt::NoPen);
            p.setBrush(theme_.line);
            p.drawRoundedRect(badge, 7.5, 7.5);
            p.setFont(badgeFont());
            p.setPen(ink);
            p.drawText(badge, Qt::AlignCenter, QString::number(*count_));
            x += badge.width();
        }
        // The centre lies a gap of 5 and half the chevron's 8 pixels past the last item. It points
        // up while the strip is folded and down while it is open.
        if (current_)
            drawStripChevron(p, QPointF(x + 5 + 4, height() / 2.0), 8, !open_, ink);
    }

private:
    QFont titleFont() const { return Fonts::system(11, current_ ? QFont::DemiBold : QFont::Normal); }
    // The interface font's digits are all of one width.
    static QFont badgeFont() { return Fonts::system(10, QFont::Medium); }
    // Reads the count without a check, so it may be called only when there is one, as both callers
    // make sure. The least width equals the badge's height of 15, so with the corner radius of 7.5
    // a short number sits in a full circle.
    int badgeWidth() const {
        return std::max(15, 5 + QFontMetrics(badgeFont()).horizontalAdvance(QString::number(*count_)) + 5);
    }

    std::optional<int> count_;
    bool current_ = false;
    bool open_ = false;
    const Theme& theme_;
};

} // namespace

// The row of thumbnails, drawn in one widget: only the cells in view are painted, and only their
// pictures are asked for, so a listing of thousands costs no more than the screenful.
class FilmstripRow : public QWidget {
public:
    FilmstripRow(AppModel& model, const ViewEnv& env, QWidget* parent)
        : QWidget(parent), model_(model), env_(env) {
        // Without tracking, move events would arrive only while a button is held, and the tooltip
        // could not follow the pointer from one thumbnail to the next.
        setMouseTracking(true);
        setFixedHeight(stripRowHeight);
        // Attached with no text; mouseMoveEvent looks this tooltip up and gives it the name of the
        // file under the pointer.
        Tooltip::attach(this, QString(), env.isSnapshot);
    }

    // Called with the id of the thumbnail clicked; while it is not set, clicks do nothing.
    std::function<void(qint64)> clicked;

    // Pictures already loaded are moved over for the ids that stay, so a refresh does not blank
    // the strip, and the rest are dropped with the old map. An id listed twice keeps one picture,
    // shared by both cells.
    void setItems(std::vector<StripItem> items, std::optional<qint64> open) {
        items_ = std::move(items);
        open_ = open;
        std::unordered_map<qint64, std::unique_ptr<LazyPicture>> kept;
        for (const StripItem& item : items_)
            if (auto found = pictures_.find(item.id); found != pictures_.end())
                kept.emplace(item.id, std::move(found->second));
        pictures_ = std::move(kept);
        const int n = int(items_.size());
        // The scroll area takes its range from this width. Three items need 2 × 20 + 3 × 58 + 2 ×
        // 8 = 230 pixels; the empty list is set apart because the gap count would be -1.
        setMinimumWidth(n == 0 ? 0 : 2 * stripInset + n * stripCell + (n - 1) * stripGap);
        update();
    }
    const std::vector<StripItem>& items() const { return items_; }
    std::optional<size_t> indexOf(qint64 id) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].id == id)
                return i;
        return std::nullopt;
    }
    // In the row's own coordinates. The cell of index 2 starts at 20 + 2 × 66 = 152 and is 8
    // pixels from the top. Painting, hit testing and centring all take their positions from here.
    static QRect cellRect(size_t index) {
        return {stripInset + int(index) * (stripCell + stripGap), (stripRowHeight - stripCell) / 2, stripCell,
                stripCell};
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const Theme& theme = env_.colors();
        p.fillRect(event->rect(), theme.plate);
        if (items_.empty())
            return;
        const int pitch = stripCell + stripGap;
        // Turns the exposed strip of pixels into a range of cells, with 66 pixels from one cell to
        // the next. Exposing x from 152 to 349 gives (152 - 20) / 66 = 2 and (349 - 20) / 66 = 4,
        // so cells 2 to 4 are painted. The bounds keep the range inside the list when the inset or
        // the space after the last cell is exposed.
        const int first = std::max(0, (event->rect().left() - stripInset) / pitch);
        const int last = std::min(int(items_.size()) - 1, (event->rect().right() - stripInset) / pitch);
        for (int i = first; i <= last; ++i)
            paintCell(p, size_t(i));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const auto index = indexAt(event->position().toPoint());
        // Over a gap or the inset the text is emptied, so the last file name does not linger
        // there.
        Tooltip::of(this)->setText(index ? items_[*index].filename : QString());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        // The place where the button is released decides; a release between two cells is ignored.
        if (const auto index = indexAt(event->position().toPoint()); index && clicked)
            clicked(items_[*index].id);
    }

private:
    std::optional<size_t> indexAt(QPoint at) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (cellRect(i).contains(at))
                return i;
        return std::nullopt;
    }

    // Paints from back to front: a plain square that shows until the picture is there, then the
    // picture, then the ring of the open object.
    void paintCell(QPainter& p, size_t index) {
        const Theme& theme = env_.colors();
        const StripItem& item = items_[index];
        const QRectF cell = cellRect(index);
        const QRectF square =
            cell.adjusted(stripThumbMargin, stripThumbMargin, -stripThumbMargin, -stripThumbMargin);
        QPainterPath rounded;
        rounded.addRoundedRect(square, 6, 6);
        p.fillPath(rounded, theme.line);
        const QImage image = pictureOf(item);
        if (!image.isNull()) {
            // Filling the square, cropped to it.
            const QSizeF filled = QSizeF(image.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
            // A picture of 300 by 200 is scaled to 81 by 54, so centring it on the square puts
            // 13.5 pixels on either side outside the clip.
            const QRectF target(square.center() - QPointF(filled.width() / 2, filled.height() / 2), filled);
            // The clip is undone again before the ring is drawn, since the ring lies outside the
            // rounded square, and before the next cell is painted with the same painter.
            p.save();
            p.setClipPath(rounded);
            p.drawImage(target, image);
            p.restore();
        }
        if (open_ && item.id == *open_) {
            // The line runs one pixel inside the cell and is two wide, so it fills the margin of 2
            // and leaves the thumbnail uncovered.
            p.setPen(QPen(theme.accent, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(cell.adjusted(1, 1, -1, -1), 8, 8);
        }
    }

    // Returns a null image when the item has no thumbnail or its picture is not loaded yet. The
    // entry is made at the first paint of a cell, which is why cells that were never in view ask
    // for nothing.
    QImage pictureOf(const StripItem& item) {
        if (!item.thumbPath)
            return {};
        std::unique_ptr<LazyPicture>& lazy = pictures_[item.id];
        if (!lazy) {
            lazy = std::make_unique<LazyPicture>();
            lazy->setPicture(picture(model_, item.thumbPath));
        }
        const double scale = devicePixelRatioF();
        QImage image = lazy->current(stripThumbSide, scale, env_.isSnapshot);
        if (image.isNull() && lazy->picture()) {
            // The picture may arrive after the row is gone, so the callback holds a guarded
            // pointer. The repaint it starts comes back through here and finds the picture ready.
            QPointer<FilmstripRow> self(this);
            lazy->request(stripThumbSide, scale, [self] {
                if (self)
                    self->update();
            });
        }
        return image;
    }

    AppModel& model_;
    ViewEnv env_;
    std::vector<StripItem> items_;
    std::optional<qint64> open_;
    std::unordered_map<qint64, std::unique_ptr<LazyPicture>> pictures_;
};

// The row's scroll view: no scroll bars, and the wheel moves sideways.
class FilmstripScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* event) override {
        const QPoint delta = event->angleDelta();
        // The stronger axis wins, and the vertical one when they are equal, so a plain wheel and a
        // sideways swipe both work. A usual wheel notch of 120 moves the strip by 60 pixels, and
        // the scroll bar itself stops at its ends.
        const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 2);
        // Taken even at either end of the strip, so the wheel does not go on to scroll something
        // behind it.
        event->accept();
    }
};

Filmstrip::Filmstrip(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("filmstrip"));
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    tabRow_ = new QWidget(this);
    tabLine_ = new QHBoxLayout(tabRow_);
    tabLine_->setContentsMargins(stripInset, 4, stripInset, 0);
    tabLine_->setSpacing(2);
    // All three buttons are made once and stay; showTabs later hides those that have nothing to
    // offer. The order here is their order from left to right.
    for (const StripTab tab : {StripTab::listing, StripTab::fragments, StripTab::angles}) {
        auto* button = new FilmstripTabButton(theme, tabRow_);
        button->setObjectName(QStringLiteral("stripTab"));
        connect(button, &QAbstractButton::clicked, this, [this, tab] { clickTab(tab); });
        tabLine_->addWidget(button, 0, Qt::AlignBottom);
        tabs_[tab] = button;
    }
    tabLine_->addStretch(1);
    column->addWidget(tabRow_);
    hairline_ = new Hairline(false, theme, this);
    column->addWidget(hairline_);
    scroll_ = new FilmstripScroll(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFixedHeight(stripRowHeight);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the row grow to fill the viewport when it has few items, while its minimum width still
    // makes it scroll when it has many.
    scroll_->setWidgetResizable(true);
    restylePalette(scroll_, QPalette::Window, theme, &Theme::plate);
    scroll_->viewport()->setAutoFillBackground(true);
    restylePalette(scroll_->viewport(), QPalette::Window, theme, &Theme::plate);
    row_ = new FilmstripRow(model, env, scroll_);
    row_->clicked = [this](qint64 id) { clickThumb(id); };
    scroll_->setWidget(row_);
    column->addWidget(scroll_);
    // Moves the scroll bar's value, so a glide and a turn of the wheel act on the same number.
    scrolling_ = new QPropertyAnimation(scroll_->horizontalScrollBar(), "value", this);
    scrolling_->setDuration(stripScrollMs);
    scrolling_->setEasingCurve(QEasingCurve::OutCubic);

    refreshing_ = new OncePerTurn(this, [this] { refresh(); });
    // The cards, the folder and the query shape the listing and its tab; the open object decides
    // the ring and which groups are read.
    scheduleOnFields(refreshing_, model.part<SortModel>(),
                     {SortModel::Field::cards, SortModel::Field::folders, SortModel::Field::query,
                      SortModel::Field::openObject});
    // The groups are read again when a write touches the open object or a piece or side shown.
    regrouping_ = new OncePerTurn(this, [this] { readGroups(); });
    connect(&model.part<CatalogChanges>(), &CatalogChanges::written, this, [this](const ChangeSet& changes) {
        const Changes what = Change::grouping | Change::name | Change::pictures | Change::presence;
        if (!readFor_)
            return;
        // The open object is checked apart from the lists, since it may belong to no group yet and
        // the write may be the one that puts it into one.
        bool touched = touches(changes, *readFor_, what);
        for (const std::vector<StripItem>* list : {&lists_.fragments, &lists_.angles})
            for (const StripItem& item : *list)
                touched = touched || touches(changes, item.id, what);
        if (touched)
            regrouping_->schedule();
    });
    // Fills the strip at once, without waiting for a first change in the model.
    refresh();
}

// The fold state lives in the preferences and is read from there each time, so there is no second
// copy to keep in step. It counts as folded until something is stored.
bool Filmstrip::isOpen() const {
    return storedBool(model_.defaults(), filmstripOpenKey, false);
}

// A click on the current tab folds or unfolds the strip; a click on another tab switches to it and
// always unfolds.
void Filmstrip::clickTab(StripTab tab) {
    if (tab == tab_) {
        model_.defaults().setValue(filmstripOpenKey, !isOpen());
    } else {
        tab_ = tab;
        model_.defaults().setValue(filmstripOpenKey, true);
    }
    // The row must hold the new list before centring, which looks the object's place up in it.
    showLists();
    centreOpenObject(false);
}

std::vector<StripTab> Filmstrip::offeredTabs() const {
    std::vector<StripTab> offered;
    for (StripTab tab : {StripTab::listing, StripTab::fragments, StripTab::angles})
        if (lists_.offers(tab))
            offered.push_back(tab);
    return offered;
}

// The button exists even while its tab is hidden; null is returned then, so that a caller sees
// just the tabs on offer.
QAbstractButton* Filmstrip::tabButton(StripTab tab) const {
    const auto found = tabs_.find(tab);
    return found == tabs_.end() || !lists_.offers(tab) ? nullptr : found->second;
}

// True while a read has been started and has neither finished nor been dropped for a newer one.
bool Filmstrip::reading() const {
    return read_ && !read_->finished && !read_->dropped;
}

std::vector<qint64> Filmstrip::shownIds() const {
    std::vector<qint64> ids;
    // Asks whether the row is unfolded within the strip, whatever the visibility of the window
    // around it. A folded strip gives no ids.
    if (scroll_->isVisibleTo(this))
        for (const StripItem& item : row_->items())
            ids.push_back(item.id);
    return ids;
}

int Filmstrip::scrollOffset() const {
    return scroll_->horizontalScrollBar()->value();
}

// The place is in the row's coordinates, before scrolling; an id that is not in the current list
// gives an empty rectangle.
QRect Filmstrip::thumbRect(qint64 id) const {
    const auto index = row_->indexOf(id);
    return index ? FilmstripRow::cellRect(*index) : QRect();
}

// Changes nothing in the strip itself; the ring moves once the model reports another open object.
void Filmstrip::clickThumb(qint64 id) {
    model_.part<SortState>().stepTo(id);
}

void Filmstrip::refresh() {
    lists_.listing.clear();
    for (const ObjectCard& card : model_.part<SortModel>().grid().cards)
        if (card.id > 0)
            lists_.listing.push_back({card.id, card.filename, card.thumbPath});
    const std::optional<qint64> open = model_.part<SortModel>().grid().openObject;
    // The groups are read when another object opens, not on each change of cards or query. When no
    // object is open, readFor_ and the lists stay as they were.
    if (open && open != readFor_) {
        readFor_ = open;
        readGroups();
    }
    showLists();
}

// The open object's pieces and sides, read off the window's thread; the strip shows what it had
// until they arrive.
void Filmstrip::readGroups() {
    if (!readFor_)
        return;
    // The background read holds its own share of the library, so the library stays alive until the
    // read is done.
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this, read_, [library, id = *readFor_] { return StripLists::read(library->catalog(), id); },
        [this, id = *readFor_](StripLists groups) {
            // Another object may have been opened meanwhile. If object 5 was asked for and 8 is
            // open by the time the answer comes, the answer for 5 is thrown away and the one for 8
            // is awaited.
            if (readFor_ != id)
                return;
            // Both are worked out before shownObject_ is overwritten. When the same object is read
            // again after a write, both are false and the strip stays where the user scrolled it.
            const bool moved = shownObject_ && *shownObject_ != id;
            const bool first = !shownObject_;
            lists_.fragments = std::move(groups.fragments);
            lists_.angles = std::move(groups.angles);
            // Stepping to an object without the group now chosen falls back to the listing, rather
            // than staying on a tab that is hidden.
            if (moved && !lists_.offers(tab_))
                tab_ = StripTab::listing;
            shownObject_ = id;
            showLists();
            // For the first object the strip jumps to its place, and for later ones it glides
            // there from the one before.
            if (isOpen() && (first || moved))
                centreOpenObject(moved);
        });
}

// The one place that brings the tabs, the fold state and the row into line with the lists, so
// whatever changes one of them ends by calling this.
void Filmstrip::showLists() {
    const std::optional<qint64> open = model_.part<SortModel>().grid().openObject;
    showTabs();
    const bool unfolded = isOpen();
    hairline_->setVisible(unfolded);
    scroll_->setVisible(unfolded);
    std::vector<StripItem> items = lists_.shown(tab_);
    if (env_.isSnapshot) {
        // With 40 items and the open object at index 30, the 10 from there to the end are kept. If
        // the open object is not in the list, the search ends past the last item and the row stays
        // empty.
        const auto at = std::find_if(items.begin(), items.end(),
                                     [&](const StripItem& item) { return open && item.id == *open; });
        std::vector<StripItem> shown;
        for (auto item = at; item != items.end() && int(shown.size()) < stripSnapshotLimit; ++item)
            shown.push_back(*item);
        items = std::move(shown);
    }
    row_->setItems(std::move(items), open);
}

void Filmstrip::showTabs() {
    const bool unfolded = isOpen();
    struct Offer {
        StripTab tab;
        QString title;
        size_t count;
        QString help;
    };
    // The listing is given a count of 0 so that its tab carries no badge; the groups show theirs
    // from 2 upwards.
    const std::vector<Offer> offers = {
        {StripTab::listing, model_.part<SortModel>().folderName(), 0,
         QStringLiteral("Every object in the listing this one was opened from")},
        {StripTab::fragments, QStringLiteral("Fragments"), lists_.fragments.size(),
         QStringLiteral("The other pieces of this broken object")},
        {StripTab::angles, QStringLiteral("Angles"), lists_.angles.size(),
         QStringLiteral("The other sides of this object")},
    };
    for (const Offer& offer : offers) {
        // The cast holds because the constructor put a FilmstripTabButton under each of these tabs
        // before the first refresh.
        auto* button = static_cast<FilmstripTabButton*>(tabs_.at(offer.tab));
        button->set(offer.title, offer.count >= 2 ? std::optional<int>(int(offer.count)) : std::nullopt,
                    offer.tab == tab_, unfolded);
        Tooltip::attach(button, offer.help, env_.isSnapshot);
        button->setVisible(lists_.offers(offer.tab));
    }
}

// Does nothing while the strip is folded, before the first groups have arrived or when the object
// is not in the current list. A snapshot needs no scrolling, as its list already begins with the
// open object.
void Filmstrip::centreOpenObject(bool animated) {
    if (!isOpen() || !shownObject_ || env_.isSnapshot)
        return;
    const auto index = row_->indexOf(*shownObject_);
    if (!index)
        return;
    // After the layout has given the row its width.
    QMetaObject::invokeMethod(
        this,
        [this, index = *index, animated] {
            QScrollBar* bar = scroll_->horizontalScrollBar();
            // With a viewport 600 wide and 20 items, the cell of index 10 has its centre at 708,
            // so the strip is scrolled to 408 out of a possible 1352 - 600 = 752. Index 1 would
            // give -186 and is held at 0, so the ends of the strip never leave a blank space.
            const int wanted = FilmstripRow::cellRect(index).center().x() - scroll_->viewport()->width() / 2;
            const int maximum = std::max(0, row_->minimumWidth() - scroll_->viewport()->width());
            const int target = std::clamp(wanted, 0, maximum);
            // The bar cuts a value off at its maximum, which may still be that of a shorter list,
            // so the range is raised before the value is set.
            bar->setMaximum(std::max(bar->maximum(), maximum));
            // A glide still under way would go on writing its own values over the new position.
            scrolling_->stop();
            if (animated) {
                scrolling_->setStartValue(bar->value());
                scrolling_->setEndValue(target);
                scrolling_->start();
            } else {
                bar->setValue(target);
            }
        },
        Qt::QueuedConnection);
}

} // namespace tessarin
