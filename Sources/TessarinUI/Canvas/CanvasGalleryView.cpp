/*
 * Shows the library's canvases as a grid of self-painted cards under a header and a filter bar.
 * The constructor builds the widgets once; search, stars, dots, flags and sort then only write to
 * CanvasModel, and refresh() carries the model's state back into the controls and cards. refresh()
 * is tied to the model's cards, sort and filter and to the selection in SortModel, and ends in
 * layCards(), which places the cards by hand and also runs on each resize. A card measures itself
 * in sizeHint() and draws by the same steps in paintEvent(), so the two must change together.
 */
#include "TessarinUI/Canvas/CanvasGalleryView.h"

#include "TessarinUI/Kit/ColoredLabel.h"

#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/LineLimit.h"
#include "TessarinUI/Kit/ScrollBars.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Menus/CanvasLabelMenu.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/CollectionGalleryView.h"
#include "TessarinUI/Shared/KeyedRows.h"
#include "TessarinUI/Shared/LabelFilterDots.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tessarin {

namespace {

constexpr int galleryCardGap = 18;
constexpr int galleryMargin = 20;
constexpr int cardInset = 10;
constexpr int previewHeight = 150;
constexpr int previewSide = 320;

// Zero takes the plural: "0 objects", "1 object", "2 objects".
QString plural(qsizetype n, const QString& one, const QString& many) {
    return QString::number(n) + ' ' + (n == 1 ? one : many);
}

// The order here is the order of the segments on screen. The control works with the enum's number
// and not the position, so reordering the list does not change what a segment selects.
const std::vector<std::pair<GallerySort, QString>>& sortSegments() {
    static const std::vector<std::pair<GallerySort, QString>> segments = {
        {GallerySort::opened, QStringLiteral("Recently opened")},
        {GallerySort::recent, QStringLiteral("Recently updated")},
        {GallerySort::name, QStringLiteral("Name")},
        {GallerySort::rating, QStringLiteral("Rating")},
        {GallerySort::flag, QStringLiteral("Flag")},
        {GallerySort::color, QStringLiteral("Colour")},
    };
    return segments;
}

// Shared by the line breaking, the height and the drawing of the note; if one of them used another
// font, the text would no longer fit the room kept for it.
const QFont& noteFont() {
    static const QFont font = Fonts::system(11);
    return font;
}

// The room the note's lines take below the count line, none without a note.
int noteHeight(const QString& shown) {
    if (shown.isEmpty())
        return 0;
    // Lines are counted by their newlines alone, so the text must arrive already broken, as
    // noteText() gives it. Two newlines make three lines: with a line spacing of 14 that is 4 + 3
    // × 14 = 46.
    return 4 + int(shown.count(QLatin1Char('\n')) + 1) * QFontMetrics(noteFont()).lineSpacing();
}

} // namespace

// Draws from left to right, each chip moving `x` on by its width and a gap of 4, so an absent
// badge leaves no hole. The painter's state is restored at the end for the caller, who goes on
// drawing with it.
void paintCardLabelBadges(QPainter& painter, QPointF at, int rating, std::optional<Flag> flag,
                          std::optional<ColorLabel> label, const Theme& theme) {
    if (rating < 1 && !flag && !label)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = Fonts::system(10, QFont::DemiBold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    double x = at.x();
    const auto chip = [&](const QString& text, const QColor& colour) {
        const QRectF box(x, at.y(), metrics.horizontalAdvance(text) + 10, metrics.height() + 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.overlay);
        painter.drawRoundedRect(box, 2, 2);
        painter.setPen(colour);
        painter.drawText(box, Qt::AlignCenter, text);
        x = box.right() + 4;
    };
    if (flag)
        chip(*flag == Flag::pick ? QStringLiteral("✓") : QStringLiteral("✕"),
             *flag == Flag::pick ? Theme::ok : Theme::danger);
    // Repeats the star character `rating` times, so 3 gives three stars; a rating below 1 draws no
    // chip.
    if (rating >= 1)
        chip(QString(rating, QChar(0x2605)), theme.overlayInk);
    if (label) {
        // Centres the 10-point dot on the height of a chip, whether or not one was drawn: a font
        // height of 13 makes chips 17 high and puts the dot 3.5 below their top.
        const double top = at.y() + (metrics.height() + 4 - 10) / 2;
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(Theme::color(*label));
        painter.drawEllipse(QRectF(x, top, 10, 10));
    }
    painter.restore();
}

CanvasCardView::CanvasCardView(AppModel& model, const CanvasCard& card, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), card_(card), env_(env) {
    setCursor(Qt::PointingHandCursor);
    // card_ already holds this card, so set() will see an unchanged path and not load the preview;
    // the first picture has to be given here.
    preview_.setPicture(picture(model, card.previewPath));
    set(card);
}

// The preview path is compared before card_ is overwritten, and the size is taken after it,
// because sizeHint() reads the note from card_.
void CanvasCardView::set(const CanvasCard& card) {
    if (card.previewPath != card_.previewPath)
        preview_.setPicture(picture(model_, card.previewPath));
    card_ = card;
    // This undoes the row height that layCards() gave the card, so the cards must be laid out
    // again after a change, as refresh() does.
    setFixedSize(sizeHint());
    Tooltip::attach(this, QStringLiteral("Open ") + card.name, env_.isSnapshot);
    update();
}

QSize CanvasCardView::sizeHint() const {
    // The terms follow paintEvent() from top to bottom: inset, preview, gap, name, gap, count
    // line, note, inset. Without a note that is 213; a note taking 46 makes it 259.
    return {width, cardInset + previewHeight + 4 + 4 + 17 + 4 + 14 + noteHeight(noteText()) + cardInset};
}

// Keeps the first ten characters of updatedAt, the length of a year-month-day date; a shorter text
// is kept whole.
QString CanvasCardView::countLine() const {
    return plural(card_.count, QStringLiteral("object"), QStringLiteral("objects")) + QStringLiteral(" · ") +
           card_.updatedAt.left(10);
}

// Empty both when there is no note and when it is hidden, which makes noteHeight() zero and lets
// paintEvent() skip the note.
QString CanvasCardView::noteText() const {
    if (!card_.note || !card_.noteVisible)
        return {};
    return withinLines(*card_.note, noteFont(), width - 2 * cardInset, 3);
}

void CanvasCardView::paintEvent(QPaintEvent*) {
    const Theme& theme = env_.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(QPen(theme.line, 0.5));
    painter.setBrush(theme.plate);
    // The inset of 0.25 is half the pen's width, so the outline lies wholly inside the widget and
    // is not cut at its edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);

    const QRectF area(cardInset, cardInset, width - 2 * cardInset, previewHeight);
    QPainterPath clip;
    clip.addRoundedRect(area, 3, 3);
    painter.save();
    // The clip rounds the corners of the stage colour and of the picture alike; it is lifted again
    // before the badges and the text are drawn.
    painter.setClipPath(clip);
    painter.fillRect(area, theme.stage);
    const QImage shown = preview_.current(previewSide, devicePixelRatioF(), env_.isSnapshot);
    if (shown.isNull()) {
        // The symbol stands in until the requested picture calls update() and this method runs
        // again. A snapshot requests nothing and keeps the symbol.
        if (preview_.picture() && !env_.isSnapshot)
            preview_.request(previewSide, devicePixelRatioF(), [this] { update(); });
        const QPixmap symbol =
            Symbols::pixmap(QStringLiteral("square.on.square.dashed"), 28, theme.stone, devicePixelRatioF());
        painter.drawPixmap(area.center() - QPointF(14, 14), symbol);
    } else {
        const QRectF room = area.adjusted(10, 10, -10, -10);
        // The picture is fitted whole into the 180 by 130 left inside the preview and centred: one
        // of 320 by 160 is drawn at 180 by 90. Smaller pictures are enlarged by the same rule.
        QSizeF size = QSizeF(shown.size()).scaled(room.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(room.center() - QPointF(size.width() / 2, size.height() / 2), size), shown);
    }
    painter.restore();
    paintCardLabelBadges(painter, area.topLeft() + QPointF(6, 6), card_.rating, card_.flag, card_.colorLabel,
                         theme);

    double y = area.bottom() + 4 + 4;
    painter.setFont(Fonts::system(13, QFont::DemiBold));
    painter.setPen(theme.ink);
    const QRectF nameBox(cardInset, y, area.width(), 17);
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(card_.name, Qt::ElideRight, int(area.width())));
    y += 17 + 4;
    painter.setFont(Fonts::system(11));
    painter.setPen(theme.stone);
    painter.drawText(QRectF(cardInset, y, area.width(), 14), Qt::AlignLeft | Qt::AlignVCenter, countLine());
    y += 14;
    if (const QString note = noteText(); !note.isEmpty()) {
        painter.setFont(noteFont());
        painter.setPen(theme.muted);
        // The box starts 4 below the count line, and that gap is already part of noteHeight(), so
        // it is taken off the height here. Drawing does not wrap; the breaks are those in the
        // text.
        painter.drawText(QRectF(cardInset, y + 4, area.width(), noteHeight(note) - 4),
                         Qt::AlignLeft | Qt::AlignTop, note);
    }
}

void CanvasCardView::mouseReleaseEvent(QMouseEvent* event) {
    // Acts on release and only inside the card, so a press can be called off by dragging away
    // before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        model_.part<CanvasModel>().openCanvas(card_.id);
}

void CanvasCardView::contextMenuEvent(QContextMenuEvent* event) {
    // popup() returns at once, so this handler ends while the menu is still open.
    makeCanvasLabelMenu(model_, card_, this)->popup(event->globalPos());
}

CanvasGalleryView::CanvasGalleryView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("canvasGallery"));
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(56);
    header->setAutoFillBackground(true);
    restylePalette(header, QPalette::Window, theme, &Theme::plate);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(galleryMargin, 0, galleryMargin, 0);
    headerRow->setSpacing(16);
    auto* titleBlock = new QWidget(header);
    auto* titles = new QVBoxLayout(titleBlock);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(1);
    titles->addStretch(1);
    titles->addWidget(coloredLabel(QStringLiteral("Canvases"), Fonts::system(15, QFont::DemiBold), theme,
                                   &Theme::ink, titleBlock));
    count_ = coloredLabel(QString(), Fonts::system(11), theme, &Theme::stone, titleBlock);
    titles->addWidget(count_);
    titles->addStretch(1);
    Tooltip::attach(
        titleBlock,
        QStringLiteral("Arrange objects at true millimetre scale for plates and comparisons. Open one "
                       "below, or select objects in Sort and use “Add to Canvas”."),
        env.isSnapshot);
    headerRow->addWidget(titleBlock);
    headerRow->addStretch(1);
    search_ = new SearchBox(theme, env.isSnapshot, header);
    search_->setFixedWidth(220);
    Tooltip::attach(search_, QStringLiteral("Search canvases by name"), env.isSnapshot);
    search_->edited = [this](const QString& text) {
        // Changes one field of a copy of the current filter and hands back the whole, so the other
        // criteria survive. The stars, dots and flags below do the same.
        GalleryFilter filter = model_.part<CanvasModel>().state().filter;
        filter.search = text;
        model_.part<CanvasModel>().setFilter(filter);
    };
    headerRow->addWidget(search_);
    newCanvas_ = new SheetButton(QStringLiteral("New Canvas…"), true, theme, header);
    connect(newCanvas_, &QAbstractButton::clicked, this, [this] {
        // The selection is read at the moment of the click, so the prompt carries what is selected
        // then and not what was selected when the button was made.
        model_.part<WindowState>().setNamePrompt(NamePrompts::NewCanvas{selectionInGridOrder(model_)});
    });
    headerRow->addWidget(newCanvas_);
    column->addWidget(header);
    column->addWidget(new Hairline(false, theme, this));

    filterBar_ = new QWidget(this);
    filterBar_->setFixedHeight(40);
    filterBar_->setAutoFillBackground(true);
    restylePalette(filterBar_, QPalette::Window, theme, &Theme::plate);
    auto* filterRow = new QHBoxLayout(filterBar_);
    filterRow->setContentsMargins(galleryMargin, 0, galleryMargin, 0);
    filterRow->setSpacing(16);
    stars_ = new Stars(theme, filterBar_);
    stars_->chosen = [this](int minimum) {
        GalleryFilter filter = model_.part<CanvasModel>().state().filter;
        filter.minRating = minimum;
        model_.part<CanvasModel>().setFilter(filter);
    };
    dots_ = new LabelFilterDots(theme, env.isSnapshot, filterBar_);
    dots_->chosen = [this](const CardQuery::LabelFilter& label) {
        GalleryFilter filter = model_.part<CanvasModel>().state().filter;
        filter.label = label;
        model_.part<CanvasModel>().setFilter(filter);
    };
    flags_ = new GalleryFlagButtons(theme, filterBar_);
    flags_->chosen = [this](CardQuery::FlagFilter flags) {
        GalleryFilter filter = model_.part<CanvasModel>().state().filter;
        filter.flags = flags;
        model_.part<CanvasModel>().setFilter(filter);
    };
    Segmented::Options options;
    for (const auto& [sort, title] : sortSegments())
        options.emplace_back(int(sort), title);
    // No segment is chosen yet; the refresh() at the end of the constructor sets the one the model
    // holds.
    sort_ = new Segmented(options, {}, theme, filterBar_);
    sort_->chosen = [this](int value) { model_.part<CanvasModel>().setSort(GallerySort(value)); };
    filterRow->addWidget(stars_);
    filterRow->addWidget(dots_);
    filterRow->addWidget(flags_, 0, Qt::AlignVCenter);
    filterRow->addStretch(1);
    filterRow->addWidget(sort_);
    column->addWidget(filterBar_);
    filterRule_ = new Hairline(false, theme, this);
    column->addWidget(filterRule_);

    empty_ = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setSpacing(6);
    emptyColumn->addStretch(1);
    auto* symbol = new QLabel(empty_);
    // The colour is fixed in the pixmap once it is made, so the pixmap is made inside restyle()
    // and not just once here.
    restyle(symbol, [symbol, &theme] {
        symbol->setPixmap(Symbols::pixmap(QStringLiteral("square.on.square.dashed"), 28, theme.stone,
                                          symbol->devicePixelRatioF()));
    });
    symbol->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(symbol);
    emptyTitle_ = coloredLabel(QStringLiteral("No canvases yet."), Fonts::system(14, QFont::DemiBold), theme,
                               &Theme::ink, empty_);
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyTitle_);
    auto* emptyHint = coloredLabel(
        QStringLiteral("Go to Sort, select objects, and choose “Add to Canvas” to make your first one."),
        Fonts::system(12), theme, &Theme::muted, empty_);
    emptyHint->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyHint);
    emptyColumn->addStretch(1);
    column->addWidget(empty_, 1);

    // Has no parent yet: it gets this view in a snapshot, and otherwise the scroll area, which
    // takes ownership in setWidget().
    grid_ = new QWidget;
    noMatch_ = coloredLabel(QStringLiteral("No canvas matches the filters."), Fonts::system(12), theme,
                            &Theme::muted, grid_);
    noMatch_->move(galleryMargin, galleryMargin);
    // The grid has no layout, so the label must size itself; layCards() reads its height when
    // there are no cards.
    noMatch_->adjustSize();
    // A snapshot puts the grid straight into the column without scrolling. scroll_ then stays
    // null, which refresh() and layCards() check for.
    if (env.isSnapshot) {
        grid_->setParent(this);
        column->addWidget(grid_, 1);
    } else {
        scroll_ = new QScrollArea(this);
        scroll_->setFrameShape(QFrame::NoFrame);
        // The grid's size is set by layCards(), so the scroll area must not resize it to the
        // viewport.
        scroll_->setWidgetResizable(false);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        styleScrollBar(scroll_->verticalScrollBar(), theme);
        scroll_->setWidget(grid_);
        scroll_->viewport()->setAutoFillBackground(false);
        // Has to come after setWidget(), which turns the background filling on. With it off here
        // and on the viewport, the ground colour from paintEvent() shows between the cards.
        grid_->setAutoFillBackground(false);
        column->addWidget(scroll_, 1);
    }
    // Must exist before the first refresh(), which fills it.
    cards_ = std::make_unique<KeyedRows>(grid_);
    refresh_ =
        refreshOnFields(this, [this] { refresh(); }, model.part<CanvasModel>(),
                        {CanvasModel::Field::cards, CanvasModel::Field::sort, CanvasModel::Field::filter});
    // The selection matters here only for the tooltip of the "New Canvas…" button, which tells how
    // many objects would go in.
    scheduleOnFields(refresh_, model.part<SortModel>(), {SortModel::Field::selection});
    refresh();
}

// Defined here because the header only declares KeyedRows, and destroying the unique_ptr needs the
// complete type.
CanvasGalleryView::~CanvasGalleryView() = default;

int CanvasGalleryView::columnsFor(int availableWidth) {
    // n columns need n × 220 + (n − 1) × 18 between the margins; adding one more gap makes that n
    // × 238. A width of 1000 gives 978 / 238, so 4 columns. The minimum of one also keeps the loop
    // in layCards() moving forward when the view is very narrow.
    return std::max(1, (availableWidth - 2 * galleryMargin + galleryCardGap) /
                           (CanvasCardView::width + galleryCardGap));
}

void CanvasGalleryView::refresh() {
    const CanvasState& state = model_.part<CanvasModel>().state();
    // Counts all canvases, not just those the filters let through.
    count_->setText(
        plural(qsizetype(state.cards.size()), QStringLiteral("canvas"), QStringLiteral("canvases")));
    const qsizetype selected = qsizetype(model_.part<SortModel>().grid().selection.size());
    Tooltip::attach(newCanvas_,
                    selected > 0 ? QStringLiteral("A canvas with the %1 selected").arg(selected)
                                 : QStringLiteral("An empty canvas"),
                    env_.isSnapshot);
    // While the user types, the filter already equals the text, so the box is left alone; it is
    // written only when the filter was changed from elsewhere.
    if (search_->text() != state.filter.search)
        search_->setText(state.filter.search);
    stars_->setMinimum(state.filter.minRating);
    dots_->setSelection(state.filter.label);
    flags_->setFlags(state.filter.flags);
    sort_->setSelection(int(state.sort));

    // Taken from all the cards and not from the filtered ones, so the filter bar stays visible
    // when the filters hide everything and they can still be undone.
    const bool any = !state.cards.empty();
    filterBar_->setVisible(any);
    filterRule_->setVisible(any);
    empty_->setVisible(!any);
    (scroll_ ? static_cast<QWidget*>(scroll_) : grid_)->setVisible(any);

    // Cards are keyed by the canvas id, so a canvas keeps its key when its name, note or labels
    // change.
    cardViews_ = cards_->showValues<CanvasCardView>(
        model_.part<CanvasModel>().arrangedCanvases(),
        [](const CanvasCard& card) { return QString::number(card.id); },
        [this](const CanvasCard& card) { return new CanvasCardView(model_, card, env_, grid_); });
    // Only for canvases that exist but are all filtered out; a library without canvases shows
    // empty_ instead.
    noMatch_->setVisible(any && cardViews_.empty());
    layCards();
}

void CanvasGalleryView::layCards() {
    const int available = width();
    const int columns = columnsFor(available);
    int y = galleryMargin;
    for (size_t start = 0; start < cardViews_.size(); start += size_t(columns)) {
        int rowHeight = 0;
        int x = galleryMargin;
        const size_t end = std::min(cardViews_.size(), start + size_t(columns));
        for (size_t i = start; i < end; ++i) {
            cardViews_[i]->move(x, y);
            x += CanvasCardView::width + galleryCardGap;
            // Asks sizeHint() and not the present height, which may be the row height from an
            // earlier pass; otherwise a row could never become lower again.
            rowHeight = std::max(rowHeight, cardViews_[i]->sizeHint().height());
        }
        // The cards of a row stand equally tall, as tall as the one with the most to say.
        for (size_t i = start; i < end; ++i)
            cardViews_[i]->setFixedHeight(rowHeight);
        y += rowHeight + galleryCardGap;
    }
    // After the loop `y` lies one gap below the last row, and that gap is exchanged for the
    // margin. One row 213 high leaves y at 20 + 213 + 18 = 251, so the content is 253 high.
    // Without cards, the height leaves room for the "no match" label between two margins.
    const int contentHeight =
        cardViews_.empty() ? 2 * galleryMargin + noMatch_->height() : y - galleryCardGap + galleryMargin;
    // In a snapshot the column layout sizes the grid, so nothing is set here.
    if (scroll_)
        grid_->resize(available, contentHeight);
}

void CanvasGalleryView::resizeEvent(QResizeEvent*) {
    // The number of columns depends on the width, so every resize places the cards anew; the cards
    // themselves are kept.
    layCards();
}

void CanvasGalleryView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), env_.colors().ground);
}

} // namespace tessarin
