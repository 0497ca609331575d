/*
 * Shows the Sort step's grid rows as a painted list under a fixed title row, drawing just the rows
 * in view. Painting pulls each card's data through local(), which notes in wanted_ what is still
 * unknown; readWanted() moves those asks to asked_ and reads them in the background, and take()
 * stores the answers and repaints. What is kept per row lives in local_ and is dropped once the
 * row leaves the view or the list is hidden. Mouse handling maps a point to a row and then to a
 * part of that row, and passes the action to the model's parts. A snapshot takes the same painting
 * path, but reads and decodes everything on the spot.
 */
#include "TessarinUI/Sort/SortList.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/CullingNote.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/ScrollBars.h"
#include "TessarinUI/Kit/TextDrop.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Collections/FragmentGroupActions.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/GridRow.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Panels/BadgeSheetView.h"
#include "TessarinUI/Shared/LazyPicture.h"
#include "TessarinUI/Sort/SortFormActions.h"
#include "TessarinUI/Sort/SortFormRefresh.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace tessarin {

namespace {

constexpr double thumbSide = 40;

// Fits the picture into a box 6 smaller than the thumbnail's side, in proportion, then scales to
// device pixels. A picture of 200 by 100 fits the box of 34 as 34 by 17, and at scale 2 becomes 68
// by 34 pixels.
QImage fittedThumb(const QImage& image, double scale) {
    const QSizeF box(thumbSide - 6, thumbSide - 6);
    const QSizeF shown = image.deviceIndependentSize().scaled(box, Qt::KeepAspectRatio);
    // The target size already carries the proportions, so the aspect ratio is ignored here;
    // keeping it could shave a pixel off after rounding.
    QImage scaled = image.scaled((shown * scale).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Marks the pixels as belonging to a denser screen, so that the picture is drawn at its
    // logical size and not scale times too large.
    scaled.setDevicePixelRatio(scale);
    return scaled;
}

// Shared by the header widget and the snapshot, so both show the same titles and box.
void paintHeader(QPainter& p, double width, SortList::AllBox box, const Theme& theme) {
    p.fillRect(QRectF(0, 0, width, SortList::headerHeight), theme.plate);
    const SortListRow::Columns c = SortListRow::columns(width);
    const CheckMark mark = box == SortList::AllBox::all    ? CheckMark::on
                           : box == SortList::AllBox::none ? CheckMark::off
                                                           : CheckMark::some;
    // The box of 13 with 4.5 on either side fills the 22 that the header's mouse handlers test
    // for.
    paintCheckMark(p, QRectF(c.check + 4.5, (SortList::headerHeight - 13) / 2.0, 13, 13), mark,
                   box == SortList::AllBox::none ? theme.stone : theme.ink);
    QFont font = Fonts::system(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(font);
    p.setPen(theme.stone);
    const std::pair<double, QString> titles[] = {
        {c.name, QStringLiteral("Name")},      {c.notes, QStringLiteral("Notes")},
        {c.size, QStringLiteral("L × B")},     {c.added, QStringLiteral("Added")},
        {c.rating, QStringLiteral("Rating")},  {c.marks, QStringLiteral("Marks")},
        {c.archive, QStringLiteral("Archive")}};
    for (const auto& [x, title] : titles)
        p.drawText(QRectF(x, 0, 200, SortList::headerHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   title.toUpper());
    p.setPen(QPen(theme.line, 1));
    // The pen is 1 wide and centred on its line, so the half step up puts it exactly on the
    // header's last pixel row.
    p.drawLine(QPointF(0, SortList::headerHeight - 0.5), QPointF(width, SortList::headerHeight - 0.5));
}

} // namespace

// The title row above the scrolling rows: column titles and the select-all box.
class SortList::Header : public QWidget {
public:
    Header(SortList& list) : QWidget(&list), list_(list) {
        setCursor(Qt::ArrowCursor);
        setMouseTracking(true);
        tooltip_ = Tooltip::attach(this, QString(), list.env_.isSnapshot);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintHeader(p, width(), list_.allBox(), list_.env_.colors());
    }
    void mousePressEvent(QMouseEvent* event) override {
        const SortListRow::Columns c = SortListRow::columns(width());
        if (event->position().x() >= c.check && event->position().x() < c.check + 22)
            list_.toggleAll();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const SortListRow::Columns c = SortListRow::columns(width());
        const bool over = event->position().x() >= c.check && event->position().x() < c.check + 22;
        // The tooltip belongs to the whole header widget, so its text is emptied whenever the
        // pointer is off the select-all box.
        tooltip_->setText(over ? list_.allBoxTooltip() : QString());
    }

private:
    SortList& list_;
    Tooltip* tooltip_;
};

SortList::SortList(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model), env_(env) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    styleScrollBar(verticalScrollBar(), env.colors());
    // Without tracking, moves would arrive just while a button is held, and rows could not light
    // up or show help under the pointer.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // Keeps a strip above the viewport free for the header, which therefore stays put while the
    // rows scroll.
    setViewportMargins(0, headerHeight, 0, 0);
    // The header and the reading timer have to exist before the first layout and paint: relayout()
    // places the header, and local() schedules a reading.
    header_ = new Header(*this);
    rowReading_ = new OncePerTurn(this, [this] { readWanted(); });
    OncePerTurn* once = refreshSortForm(
        *this, model_, env_.isSnapshot,
        [this] {
            relayout();
            header_->update();
        },
        [this](qint64 id) { reveal(id); },
        {SortModel::Field::rows, SortModel::Field::cards, SortModel::Field::selection});
    // Archive states are part of what a row shows, so their changes go through the same scheduled
    // refresh as the rows, cards and selection.
    scheduleOnFields(once, model_.part<ArchiveModel>(), {ArchiveModel::Field::archiveStates});
    relayout();
}

SortList::~SortList() = default;

// Counts the grid's cards that are selected, not the size of the selection, so selected ids
// without a card in the grid don't tip the result. With 5 cards, 3 selected gives some and 5 gives
// all.
SortList::AllBox SortList::allBox() const {
    const SortModel& sort = model_.part<SortModel>();
    const auto& selection = sort.grid().selection;
    std::size_t picked = 0;
    for (const ObjectCard& card : sort.grid().cards)
        picked += selection.count(card.id);
    // Tested first because an empty grid has 0 of 0 selected, which would otherwise read as all.
    if (picked == 0)
        return AllBox::none;
    return picked == sort.grid().cards.size() ? AllBox::all : AllBox::some;
}

QString SortList::allBoxTooltip() const {
    if (allBox() == AllBox::all)
        return QStringLiteral("Uncheck all");
    return QStringLiteral("Check all %1").arg(qint64(model_.part<SortModel>().grid().cards.size()));
}

void SortList::toggleAll() {
    SortModel& sort = model_.part<SortModel>();
    // Works on a copy of the selection, so ids that have no card in the grid keep their state, and
    // the model receives one change instead of one for each card. A partly checked grid becomes
    // fully checked.
    std::set<qint64> selection = sort.grid().selection;
    const bool all = allBox() == AllBox::all;
    for (const ObjectCard& card : sort.grid().cards) {
        if (all)
            selection.erase(card.id);
        else
            selection.insert(card.id);
    }
    sort.setSelection(std::move(selection));
}

void SortList::relayout() {
    const int rows = int(model_.part<SortModel>().grid().rows.size());
    const int content = int(std::ceil(rows * pitch));
    // The range ends where the last row touches the bottom: content of 1000 in a viewport of 400
    // scrolls from 0 to 600. Content shorter than the viewport gives 0, not a negative range.
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(int(pitch));
    header_->setGeometry(0, 0, width(), headerHeight);
}

int SortList::scrollOffset() const {
    return verticalScrollBar()->value();
}

void SortList::scrollToOffset(int y) {
    verticalScrollBar()->setValue(y);
}

// Gives a half-open range that includes rows cut off at either edge. If the pitch were 50, an
// offset of 120 in a viewport of 200 would give 2 to 7, as rows 2 and 6 show in part. Both ends
// are held to the row count, so the range can index the rows directly.
std::pair<int, int> SortList::visibleRange() const {
    const int count = int(model_.part<SortModel>().grid().rows.size());
    const int first = std::min(count, int(scrollOffset() / pitch));
    const int last = std::min(count, int(std::ceil((scrollOffset() + viewport()->height()) / pitch)));
    return {first, std::max(first, last)};
}

std::optional<int> SortList::indexAt(QPoint point) const {
    const double y = point.y() + scrollOffset();
    const int index = int(y / pitch);
    // A negative y is tested on its own because the cast to int rounds toward zero and would turn
    // it into row 0. The last test rejects points past a row's height but before the next row
    // begins.
    if (y < 0 || index >= int(model_.part<SortModel>().grid().rows.size()) ||
        y - index * pitch >= SortListRow::height)
        return std::nullopt;
    return index;
}

// Scrolls just far enough: a row above the view is brought to its top, one below to its bottom,
// and one fully in view stays where it is. An id that isn't among the rows does nothing.
void SortList::reveal(qint64 rowId) {
    const auto& rows = model_.part<SortModel>().grid().rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id() != rowId)
            continue;
        const double top = double(i) * pitch;
        if (top < scrollOffset())
            glideScrollBar(verticalScrollBar(), int(top));
        else if (top + SortListRow::height > scrollOffset() + viewport()->height())
            glideScrollBar(verticalScrollBar(),
                           int(std::ceil(top + SortListRow::height - viewport()->height())));
        return;
    }
}

namespace {

// What a row's notes were read for: a new note or culling note reads them again.
QString notesKeyOf(const ObjectCard& card) {
    // Card 12 with 3 notes and a culling note gives "12-3-true". The key is never empty, which
    // lets an empty key in RowRead mean that no notes were asked for.
    return QStringLiteral("%1-%2-%3")
        .arg(card.id)
        .arg(card.noteCount)
        .arg(card.hasCullingNote ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace

// Runs on a background thread for the live list and directly for a snapshot, so it works from its
// arguments alone and touches no widget state.
std::vector<SortList::RowRead> SortList::readRows(const Catalog& catalog, const std::vector<RowAsk>& asks) {
    std::vector<RowRead> reads;
    for (const RowAsk& ask : asks) {
        RowRead read{ask.id, ask.notes ? ask.notesKey : QString(), {}, std::nullopt, ask.size};
        // A failure is logged and ends that row's reading, but its answer still goes back with
        // whatever was read before. take() can then release the id from asked_, and the other rows
        // are unaffected.
        try {
            if (ask.notes)
                read.notes = noteTexts(catalog, ask.id);
            if (ask.size)
                read.size = objectSizeMm(catalog, ask.id);
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "The notes or size of a list row could not be read:" << error.what();
        }
        reads.push_back(std::move(read));
    }
    return reads;
}

// What a row shows of its own from memory; what it still needs from the catalogue is asked for in
// one read of every such row, off the window's thread, and drawn as a placeholder until it comes.
SortList::RowLocal& SortList::local(const ObjectCard& card) {
    RowLocal& row = local_[card.id];
    const QString key = notesKeyOf(card);
    // Notes are wanted when the key has changed and the card has any. Until the answer comes, the
    // row keeps the notes it had.
    const bool notes = row.notesKey != key && (card.noteCount > 0 || card.hasCullingNote);
    // The key has changed but there is nothing to read, so the row is settled here without asking
    // the catalogue.
    if (row.notesKey != key && !notes) {
        row.notesKey = key;
        row.notes.clear();
    }
    // A card that isn't metric has no size to fetch, so it counts as read at once.
    if (!row.sizeRead && !card.isMetric)
        row.sizeRead = true;
    const bool size = !row.sizeRead;
    // An id already being read is not asked for again. If its card changes meanwhile, the repaint
    // after take() finds the key different and asks then. Repeated paints before the reading
    // starts just overwrite the same entry in wanted_.
    if ((notes || size) && !asked_.count(card.id)) {
        wanted_[card.id] = RowAsk{card.id, key, notes, size};
        rowReading_->schedule();
    }
    return row;
}

void SortList::readWanted() {
    std::vector<RowAsk> asks;
    for (const auto& [id, ask] : wanted_) {
        asks.push_back(ask);
        asked_.insert(id);
    }
    wanted_.clear();
    // Nothing may be left by the time this runs, as snapshot() empties wanted_ and does the
    // reading itself.
    if (asks.empty())
        return;
    // The shared pointer is copied into the background job and keeps the library alive until the
    // reading ends.
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this, [library, asks] { return readRows(library->catalog(), asks); },
        [this](std::vector<RowRead> reads) { take(std::move(reads)); });
}

void SortList::take(std::vector<RowRead> reads) {
    for (RowRead& read : reads) {
        // Released before the row is looked up, so that a row which has scrolled away can be asked
        // for again when it returns.
        asked_.erase(read.id);
        const auto found = local_.find(read.id);
        // The row was dropped while its reading ran; its answer is discarded, not put back into
        // local_.
        if (found == local_.end())
            continue;
        RowLocal& row = found->second;
        if (!read.notesKey.isEmpty()) {
            row.notesKey = read.notesKey;
            row.notes = std::move(read.notes);
        }
        // Set even when no size was found, so that the row stops asking for one.
        if (read.sizeAsked) {
            row.size = read.size;
            row.sizeRead = true;
        }
    }
    viewport()->update();
}

// The row at index must hold a card, as card() is dereferenced unchecked; callers sort out group
// rows first. Building the input may also schedule a reading, through local().
SortListRow::Input SortList::input(int index) {
    const auto& grid = model_.part<SortModel>().grid();
    const ObjectCard& card = *grid.rows[size_t(index)].card();
    const RowLocal& row = local(card);
    SortListRow::Input in;
    in.card = card;
    in.selected = grid.selection.count(card.id) > 0;
    in.hovering = hovered_ == index && !env_.isSnapshot;
    in.notes = row.notes;
    in.size = row.size;
    in.sizeRead = row.sizeRead;
    const auto& states = model_.part<ArchiveModel>().archiveStates();
    if (const auto found = states.find(card.id); found != states.end())
        in.archive = found->second;
    return in;
}

QImage SortList::thumbnailFor(qint64 rowId, const std::optional<QString>& stored, bool eager) {
    const auto ref = picture(model_, stored);
    if (!ref)
        return {};
    const double scale = devicePixelRatioF();
    // A still picture can't wait for a later repaint, so the thumbnail is decoded now through a
    // temporary loader and nothing is kept in local_.
    if (eager) {
        LazyPicture once;
        once.setPicture(ref);
        const QImage image = once.current(thumbSide, scale, true);
        return image.isNull() ? image : fittedThumb(image, scale);
    }
    RowLocal& row = local_[rowId];
    if (!row.lazy)
        row.lazy = std::make_unique<LazyPicture>();
    row.lazy->setPicture(ref);
    const QImage image = row.lazy->current(thumbSide, scale, false);
    if (image.isNull()) {
        // Nothing is ready yet: the row is painted without a picture, and the repaint on arrival
        // comes back through here to pick it up.
        row.lazy->request(thumbSide, scale, [this] { viewport()->update(); });
        return image;
    }
    // Smooth scaling is costly, so it is done again just when the cache key shows a different
    // source image; other paints reuse the scaled copy.
    if (row.source != image.cacheKey()) {
        row.scaled = fittedThumb(image, scale);
        row.source = image.cacheKey();
    }
    return row.scaled;
}

// Keeps memory bound to what is on screen. A dropped row loses its notes, size and thumbnail
// together and gathers them again when it returns.
void SortList::dropOutside(int first, int last) {
    const auto& rows = model_.part<SortModel>().grid().rows;
    std::set<qint64> shown;
    for (int i = first; i < last; ++i)
        shown.insert(rows[size_t(i)].id());
    for (auto it = local_.begin(); it != local_.end();)
        it = shown.count(it->first) ? std::next(it) : local_.erase(it);
}

void SortList::paintRows(QPainter& p, int first, int last, double top, double width, bool eager) {
    const auto& rows = model_.part<SortModel>().grid().rows;
    const Theme& theme = env_.colors();
    for (int i = first; i < last; ++i) {
        const GridRow& row = rows[size_t(i)];
        // The live list passes its scroll offset as top, turning content coordinates into viewport
        // ones; the snapshot passes 0 and shifts the painter instead.
        const QRectF box(0, i * pitch - top, width, SortListRow::height);
        if (const FragmentGroup* group = row.group()) {
            // A group is pictured by its first member, and an empty group has no picture.
            const auto stored = group->members.empty() ? std::nullopt : group->members.front().thumbPath;
            SortListRow::paintGroup(p, box, *group, thumbnailFor(row.id(), stored, eager), theme);
        } else {
            const SortListRow::Input in = input(i);
            SortListRow::paint(p, box, in, thumbnailFor(row.id(), in.card.thumbPath, eager), theme);
        }
        p.fillRect(QRectF(0, box.bottom(), width, 1), theme.line);
    }
}

void SortList::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(viewport()->rect(), env_.colors().plate);
    const auto [first, last] = visibleRange();
    paintRows(p, first, last, scrollOffset(), viewport()->width(), env_.isSnapshot);
    // Comes after painting, which has just created entries for the rows in view, so local_ ends up
    // holding no others.
    dropOutside(first, last);
}

QImage SortList::snapshot(int width) {
    const int rows = int(model_.part<SortModel>().grid().rows.size());
    // A still picture shows every row as it stands: what the rows ask of the catalogue is read first.
    for (const GridRow& row : model_.part<SortModel>().grid().rows)
        if (const ObjectCard* card = row.card())
            local(*card);
    std::vector<RowAsk> asks;
    for (const auto& [id, ask] : wanted_)
        asks.push_back(ask);
    wanted_.clear();
    // Reads on the calling thread and stores the answers before painting starts, so the rows are
    // drawn with them.
    take(readRows(model_.library().catalog(), asks));
    QImage image(QSize(width, int(headerHeight + std::ceil(rows * pitch))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(env_.colors().plate);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    paintHeader(p, width, allBox(), env_.colors());
    p.translate(0, headerHeight);
    paintRows(p, 0, rows, 0, width, true);
    p.end();
    // The loop above made an entry for each card in the grid, far more than a screenful; the next
    // paint builds the few it needs.
    local_.clear();
    return image;
}

void SortList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The scroll range depends on the viewport's height and the header on the list's width.
    relayout();
}

void SortList::scrollContentsBy(int, int) {
    // Rows are painted from the current offset, so a scroll needs no moving of pixels, just a
    // fresh paint.
    viewport()->update();
}

void SortList::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    relayout();
    model_.part<SortState>().setGridColumns(1);
}

void SortList::hideEvent(QHideEvent* event) {
    // Frees the rows' data while the list is hidden. Answers still on their way find no row in
    // take() and are discarded.
    local_.clear();
    QAbstractScrollArea::hideEvent(event);
}

void SortList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressAt_ = event->position().toPoint();
    // Cleared before the hit test, so a press between rows or on a group can't start a drag or a
    // selection with the previous card's id.
    pressedId_.reset();
    selectOnRelease_.reset();
    const auto index = indexAt(*pressAt_);
    if (!index)
        return;
    const GridRow& row = model_.part<SortModel>().grid().rows[size_t(*index)];
    if (const FragmentGroup* group = row.group()) {
        FragmentGroupActions::showGroup(model_, group->id);
        return;
    }
    const qint64 id = row.card()->id;
    // Set before the part is known, so a drag can start from any part of a card row.
    pressedId_ = id;
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers() | event->modifiers();
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    // The point within the row: if the pitch were 50, a press at y 40 with an offset of 120 lies
    // at 160 in the content, in row 3, 10 below its top.
    const QPointF local(event->position().x(), event->position().y() + scrollOffset() - *index * pitch);
    const SortListRow::Input in = input(*index);
    switch (SortListRow::partAt(in, viewport()->width(), local)) {
    case SortListRow::Part::check:
        // The check box passes true where a plain click passes the Ctrl state, so it acts like a
        // Ctrl click.
        model_.part<SortState>().select(id, true, shift);
        return;
    case SortListRow::Part::label:
        SortFormActions::pickLabel(model_, this, event->globalPosition().toPoint(), env_.colors(), id);
        return;
    case SortListRow::Part::notes:
    case SortListRow::Part::notesMark:
        model_.part<SortModel>().showNote(id);
        presentBadgeSheet(model_);
        return;
    case SortListRow::Part::viewsMark:
        model_.part<SortModel>().showAngles(id);
        return;
    case SortListRow::Part::archive:
        // Only an object with changes not yet sent has something to sync.
        if (in.archive && !in.archive->changed.empty())
            model_.part<ArchiveModel>().syncWithArchive({id});
        return;
    default:
        // When SortState asks for it, the selection waits for the release, so a drag begun by this
        // press can still carry the cards selected now.
        if (model_.part<SortState>().selectsOnRelease(id, mods.testFlag(Qt::ControlModifier), shift))
            selectOnRelease_ = id;
        else
            model_.part<SortState>().select(id, mods.testFlag(Qt::ControlModifier), shift);
    }
}

void SortList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // The exchange empties the field as it is read, so one press leads to at most one late
    // selection.
    if (const std::optional<qint64> id = std::exchange(selectOnRelease_, std::nullopt))
        model_.part<SortState>().select(*id, false, false);
}

void SortList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const auto index = indexAt(event->position().toPoint());
    if (!index)
        return;
    // Group rows have no card and do nothing here; the first press has already opened the group.
    if (const ObjectCard* card = model_.part<SortModel>().grid().rows[size_t(*index)].card())
        model_.part<SortState>().open(card->id);
}

void SortList::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A drag needs a left press on a card and enough travel from it, so a slightly shaky click
    // stays a click.
    if (pressAt_ && (event->buttons() & Qt::LeftButton) && pressedId_ && !env_.isSnapshot &&
        (at - *pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        const QString text = model_.part<SortState>().dragPayload(*pressedId_);
        // Forgetting the press keeps further moves from starting a second drag, and dropping the
        // late selection leaves the selection as it was after the drag.
        pressAt_.reset();
        selectOnRelease_.reset();
        TextDrop::drag(this, text, Qt::CopyAction);
        return;
    }
    const auto index = indexAt(at);
    // Repaints just when the pointer changes rows, not on each move within one.
    if (index != hovered_) {
        hovered_ = index;
        viewport()->update();
    }
    QString help;
    if (index && !env_.isSnapshot) {
        const GridRow& row = model_.part<SortModel>().grid().rows[size_t(*index)];
        if (row.card()) {
            const QPointF local(at.x(), at.y() + scrollOffset() - *index * pitch);
            help = SortListRow::tooltip(input(*index), viewport()->width(), local);
        } else {
            help = QStringLiteral("Pieces of one object — click to see them");
        }
    }
    // Over a gap, or in a snapshot, the text is still empty here.
    tooltip_.show(help);
}

void SortList::contextMenuEvent(QContextMenuEvent* event) {
    // A click beside the rows passes on an empty index, and the menu is still asked for.
    if (!env_.isSnapshot)
        SortFormActions::showMenu(model_, this, indexAt(event->pos()), event->globalPos());
}

void SortList::leaveEvent(QEvent* event) {
    // No move event follows once the pointer is outside, so without this the last row would stay
    // lit.
    hovered_.reset();
    tooltip_.clear();
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}

} // namespace tessarin
