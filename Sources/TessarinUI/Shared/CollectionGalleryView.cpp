/*
 * Draws the library's collections as a scrolling grid of cards under a header and a filter bar,
 * and turns clicks on them into changes of the gallery model. The view keeps no filter or sort
 * order of its own: its controls write to GalleryModel, and refresh() copies the model's state
 * back into the controls and lays the cards out again. Each card paints itself from its own copy
 * of the collection's values, and fetches its picture only when painting finds none at hand. A
 * resize of the grid leads to the same layout step as a model change, so the number of columns
 * follows the width.
 */
#include "TessarinUI/Shared/CollectionGalleryView.h"

#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/MenuMnemonics.h"

#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Collections/GalleryModel.h"
#include "TessarinUI/Model/NamePrompt.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/KeyedRows.h"
#include "TessarinUI/Shared/LabelFilterDots.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace tessarin {

namespace {

// The card and grid sizes, in points. columns(), sizeHint(), noteHeight() and paintEvent() all
// compute with them, so a change here moves measuring and painting together; the comment on
// columns() in the header quotes 220, 18 and 20 as plain numbers.
constexpr int galleryCardWidth = 220;
constexpr int galleryCardGap = 18;
constexpr int galleryMargin = 20;
constexpr int galleryPictureHeight = 150;
constexpr int galleryCardInset = 10;
constexpr int gridLeastHeight = 400;

// Adds a bare "s" for every count but 1, so it suits only nouns with a regular plural: 0 gives "0
// objects", 1 gives "1 object".
QString plural(int count, const QString& noun) {
    return QString::number(count) + " " + noun + (count == 1 ? "" : "s");
}

// One of the two flag toggles: a symbol in a 24-point cell, filled while on.
class FlagToggle : public QAbstractButton {
public:
    // The theme is held by reference and read at each paint, so it must outlive the button.
    // `color` tints the symbol only while the toggle is on; otherwise the symbol takes the theme's
    // stone.
    FlagToggle(const QString& symbol, const QColor& color, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent), symbol_(symbol), color_(color), theme_(theme) {
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
    }
    // The only way the look changes: a click alone leaves on_ as it was, and the owner must answer
    // it with a new state. `faint` gives a third look besides on and off.
    void setState(bool on, bool faint) {
        on_ = on;
        faint_ = faint;
        update();
    }
    bool isOn() const { return on_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The opacity is set before anything is drawn, so it fades the filled square and the
        // symbol alike.
        if (faint_)
            painter.setOpacity(0.5);
        if (on_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme_.chosen);
            painter.drawRoundedRect(QRectF(rect()), 3, 3);
        }
        // A 12-point symbol in a 24-point cell is centred by (24 - 12) / 2 = 6 on each side.
        painter.drawPixmap(6, 6,
                           Symbols::pixmap(symbol_, 12, on_ ? color_ : theme_.stone, devicePixelRatioF()));
    }

private:
    QString symbol_;
    QColor color_;
    const Theme& theme_;
    bool on_ = false;
    bool faint_ = false;
};

} // namespace

// card_ already holds the new values when set() runs below, so set() sees an unchanged thumbPath
// and skips the picture. That is why the first picture is handed over here separately.
GalleryCard::GalleryCard(AppModel& model, const FolderCard& card, const ViewEnv& env, QWidget* parent)
    : QAbstractButton(parent), model_(model), card_(card), env_(env) {
    setFixedWidth(galleryCardWidth);
    setFixedHeight(sizeHint().height());
    setCursor(Qt::PointingHandCursor);
    // The id is read from card_ at the click, not captured now, so the card opens whichever
    // collection set() gave it last.
    connect(this, &QAbstractButton::clicked, this, [this] { openFolder(model_, card_.id); });
    picture_.setPicture(picture(model, card.thumbPath));
    set(card);
}

// The path must be compared before card_ is overwritten, or a changed picture would never be
// noticed. The height is computed after it, since sizeHint() reads the note from card_ and a note
// added, hidden or shortened changes the height.
void GalleryCard::set(const FolderCard& card) {
    if (card.thumbPath != card_.thumbPath)
        picture_.setPicture(picture(model_, card.thumbPath));
    card_ = card;
    setFixedHeight(sizeHint().height());
    // paintEvent() draws card_.name itself, so this text never shows on the card; it gives the
    // button a name for accessibility tools.
    setText(card.name);
    Tooltip::attach(this, "Open " + card.name, env_.isSnapshot);
    update();
}

// Follows the order in which paintEvent() draws the marks, and the two must be changed together. A
// selected collection with 3 stars and a colour gives "✓", "★★★", "dot"; one without marks gives
// an empty list.
QStringList GalleryCard::marks() const {
    QStringList marks;
    if (card_.flag == Flag::pick)
        marks << QString::fromUtf8("✓");
    else if (card_.flag == Flag::reject)
        marks << QString::fromUtf8("✕");
    if (card_.rating >= 1)
        marks << QString::fromUtf8("★").repeated(card_.rating);
    if (card_.colorLabel)
        marks << QStringLiteral("dot");
    return marks;
}

QString GalleryCard::countText() const {
    return plural(card_.count, QStringLiteral("object"));
}

// The height the note adds to the card, its gap of 4 above included, or 0 when there is no note or
// it is hidden. The text is wrapped at 220 - 2 * 10 = 200 points, the width it is painted at, and
// counts for three lines at the most. The font must stay the one paintEvent() uses, or the space
// kept would not fit the text drawn.
int GalleryCard::noteHeight() const {
    if (!card_.note || !card_.noteVisible)
        return 0;
    const QFontMetrics metrics(Fonts::system(11));
    const QRect bounds = metrics.boundingRect(QRect(0, 0, galleryCardWidth - 2 * galleryCardInset, 1000),
                                              Qt::TextWordWrap, *card_.note);
    return 4 + std::min(bounds.height(), 3 * metrics.lineSpacing());
}

QSize GalleryCard::sizeHint() const {
    const int name = QFontMetrics(Fonts::system(13, QFont::DemiBold)).height();
    const int count = QFontMetrics(Fonts::system(11)).height();
    return {galleryCardWidth, galleryCardInset + galleryPictureHeight + 4 + 4 + name + 4 + count +
                                  noteHeight() + galleryCardInset};
}

void GalleryCard::paintEvent(QPaintEvent*) {
    const Theme& theme = env_.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.line, 0.5));
    painter.setBrush(theme.plate);
    // A pen is centred on its path, so half of the 0.5 line lies outside it; the inset of 0.25
    // keeps the whole border within the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);
    const QRectF block(galleryCardInset, galleryCardInset, width() - 2 * galleryCardInset,
                       galleryPictureHeight);
    QPainterPath clip;
    clip.addRoundedRect(block, 3, 3);
    // The rounded clip holds for the picture and the marks alone. The matching restore() must come
    // before the texts below the block, which the clip would otherwise cut away.
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(block, theme.stage);
    const double scale = devicePixelRatioF();
    // Painting is what sets off the loading. With no image at hand the folder symbol is drawn and
    // a request is made, whose callback repaints the card and so passes through here again. The
    // size and scale must be the same in both calls, so that the image asked for is the one looked
    // up.
    const QImage image = picture_.current(200, scale, env_.isSnapshot);
    if (image.isNull()) {
        // A snapshot has no later repaint to wait for, and a collection without a picture has
        // nothing to request; both stay with the folder symbol.
        if (!env_.isSnapshot && picture_.picture())
            picture_.request(200, scale, [this] { update(); });
        const QPixmap folder = Symbols::pixmap(QStringLiteral("folder"), 28, theme.stone, scale);
        painter.drawPixmap(QPointF(block.center().x() - 14, block.center().y() - 14), folder);
    } else {
        // Leaves 10 points free on every side: the block of 200 by 150 has room for 180 by 130. An
        // image of 400 by 300 is limited by its height and drawn at about 173 by 130. A smaller
        // image is scaled up to the room in the same way.
        const QSizeF room = block.size() - QSizeF(20, 20);
        QSizeF size = image.deviceIndependentSize();
        size.scale(room, Qt::KeepAspectRatio);
        painter.drawImage(QRectF(block.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
    }
    // The marks row, top left.
    double x = block.left() + 6;
    const double y = block.top() + 6;
    const QFont chipFont = Fonts::system(10, QFont::DemiBold);
    painter.setFont(chipFont);
    // Draws one mark and moves x, captured by reference, past it by its width and a gap of 4. A
    // mark that is absent therefore leaves no hole, and the colour dot lands after whatever was
    // drawn before it.
    auto chip = [&](const QString& text, const QColor& color) {
        const double w = QFontMetrics(chipFont).horizontalAdvance(text) + 10;
        const double h = QFontMetrics(chipFont).height() + 4;
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.overlay);
        painter.drawRoundedRect(QRectF(x, y, w, h), 2, 2);
        painter.setPen(color);
        painter.drawText(QRectF(x, y, w, h), Qt::AlignCenter, text);
        x += w + 4;
    };
    if (card_.flag == Flag::pick)
        chip(QString::fromUtf8("✓"), Theme::ok);
    else if (card_.flag == Flag::reject)
        chip(QString::fromUtf8("✕"), Theme::danger);
    if (card_.rating >= 1)
        chip(QString::fromUtf8("★").repeated(card_.rating), theme.overlayInk);
    if (card_.colorLabel) {
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(Theme::color(*card_.colorLabel));
        painter.drawEllipse(QRectF(x, y + 3, 10, 10));
    }
    painter.restore();

    // The block ends at 10 + 150 = 160, so the name starts at 168. From here each step mirrors a
    // term of sizeHint().
    double line = block.bottom() + 4 + 4;
    const QFont nameFont = Fonts::system(13, QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(theme.ink);
    const int textWidth = width() - 2 * galleryCardInset;
    const QFontMetrics nameMetrics(nameFont);
    painter.drawText(QRectF(galleryCardInset, line, textWidth, nameMetrics.height()), Qt::AlignLeft,
                     nameMetrics.elidedText(card_.name, Qt::ElideRight, textWidth));
    line += nameMetrics.height() + 4;
    const QFont small = Fonts::system(11);
    painter.setFont(small);
    painter.setPen(theme.stone);
    painter.drawText(QRectF(galleryCardInset, line, textWidth, QFontMetrics(small).height()), Qt::AlignLeft,
                     countText());
    line += QFontMetrics(small).height() + 4;
    // noteHeight() includes the gap of 4 that `line` has already moved past, so it is taken off
    // the rectangle again. The rectangle is at most three lines high, and drawText() clips to it,
    // which cuts off the rest of a longer note.
    if (const int note = noteHeight()) {
        painter.setPen(theme.muted);
        painter.drawText(QRectF(galleryCardInset, line, textWidth, note - 4),
                         Qt::TextWordWrap | Qt::AlignLeft, *card_.note);
    }
}

// The actions hold the id, name and note as they are now, not the card, so an open menu keeps
// acting on the collection it was opened for even if the card is given other values meanwhile. The
// caller gets a menu owned by `parent`, and decides when it is shown and deleted.
QMenu* GalleryCard::makeMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    auto& gallery = model_.part<GalleryModel>();
    const qint64 id = card_.id;
    menu->addAction(QStringLiteral("Select"), [&gallery, id] { gallery.setFolderFlag(Flag::pick, id); });
    menu->addAction(QStringLiteral("Reject"), [&gallery, id] { gallery.setFolderFlag(Flag::reject, id); });
    menu->addAction(QStringLiteral("Unflag"), [&gallery, id] { gallery.setFolderFlag(std::nullopt, id); });
    menu->addSeparator();
    QMenu* rating = menu->addMenu(QStringLiteral("Rating"));
    for (int stars = 1; stars <= 5; ++stars)
        rating->addAction(QString::fromUtf8("★").repeated(stars),
                          [&gallery, id, stars] { gallery.setFolderRating(stars, id); });
    // Zero stands for no rating, in line with marks() and paintEvent(), which show stars from 1
    // upwards.
    rating->addAction(QStringLiteral("No Rating"), [&gallery, id] { gallery.setFolderRating(0, id); });
    QMenu* colour = menu->addMenu(QStringLiteral("Colour"));
    for (ColorLabel label : {ColorLabel::red, ColorLabel::yellow, ColorLabel::green, ColorLabel::blue}) {
        QString title = toString(label);
        title[0] = title[0].toUpper();
        colour->addAction(title, [&gallery, id, label] { gallery.setFolderColorLabel(label, id); });
    }
    colour->addAction(QStringLiteral("No Colour"),
                      [&gallery, id] { gallery.setFolderColorLabel(std::nullopt, id); });
    menu->addSeparator();
    AppModel& model = model_;
    // A collection without a note opens the prompt with an empty text.
    const QString note = card_.note.value_or(QString());
    menu->addAction(QString::fromUtf8("Add Note…"), [&model, id, note] {
        model.part<WindowState>().setNamePrompt(NamePrompts::FolderNote{id, note});
    });
    // Offered only when there is a note to show or hide. The caption and the action use the same
    // captured value, so the entry does what it says even if the note's visibility changes while
    // the menu is open.
    if (card_.note) {
        const bool visible = card_.noteVisible;
        menu->addAction(visible ? QStringLiteral("Hide Note") : QStringLiteral("Show Note"),
                        [&gallery, id, visible] { gallery.setFolderNoteVisible(!visible, id); });
    }
    menu->addSeparator();
    const QString name = card_.name;
    menu->addAction(QString::fromUtf8("Edit Metadata…"), [&model, id, name] {
        model.part<WindowState>().setMetaFolder(FolderRef{id, name});
    });
    giveMnemonics(menu);
    return menu;
}

// popup() returns at once, so the menu has to live on the heap. Without WA_DeleteOnClose each
// right click would leave another menu behind as a child of the card, until the card itself goes.
void GalleryCard::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Pressing the check while only selected ones are shown clears the filter. From every other state
// it goes straight to picks, replacing rejected or noRejects, since a filter holds one flag choice
// at a time.
CardQuery::FlagFilter GalleryFlagButtons::afterCheck(CardQuery::FlagFilter flags) {
    return flags == CardQuery::FlagFilter::picks ? CardQuery::FlagFilter::all : CardQuery::FlagFilter::picks;
}

// Runs in a circle: all, rejected, noRejects, then all again. From picks it enters the circle at
// rejected.
CardQuery::FlagFilter GalleryFlagButtons::afterCross(CardQuery::FlagFilter flags) {
    if (flags == CardQuery::FlagFilter::rejected)
        return CardQuery::FlagFilter::noRejects;
    if (flags == CardQuery::FlagFilter::noRejects)
        return CardQuery::FlagFilter::all;
    return CardQuery::FlagFilter::rejected;
}

GalleryFlagButtons::GalleryFlagButtons(const Theme& theme, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    check_ = new FlagToggle(QStringLiteral("checkmark"), Theme::ok, theme, this);
    cross_ = new FlagToggle(QStringLiteral("xmark"), Theme::danger, theme, this);
    Tooltip::attach(check_, QStringLiteral("Selected only (click again to clear)"));
    Tooltip::attach(cross_, QString::fromUtf8("Click: rejected only · again: hide rejected · again: all"));
    row->addWidget(check_);
    row->addWidget(cross_);
    // The new state is stored and painted before `chosen` is called, so a listener that reads
    // flags() finds the same value it was passed. `chosen` may be empty, and the buttons then
    // still change by themselves.
    connect(check_, &QAbstractButton::clicked, this, [this] {
        setFlags(afterCheck(flags_));
        if (chosen)
            chosen(flags_);
    });
    connect(cross_, &QAbstractButton::clicked, this, [this] {
        setFlags(afterCross(flags_));
        if (chosen)
            chosen(flags_);
    });
    setFlags(CardQuery::FlagFilter::all);
}

// Does not call `chosen`, so the view can copy the model's filter in here without sending it back
// to the model. The cross is on for both rejected and noRejects, faint for the second; with picks
// or all it is off. The casts hold because the constructor makes both buttons as FlagToggle, a
// type known only in this file.
void GalleryFlagButtons::setFlags(CardQuery::FlagFilter flags) {
    flags_ = flags;
    using F = CardQuery::FlagFilter;
    static_cast<FlagToggle*>(check_)->setState(flags == F::picks, false);
    static_cast<FlagToggle*>(cross_)->setState(flags == F::rejected || flags == F::noRejects,
                                               flags == F::noRejects);
}

// n cards have n - 1 gaps, so one gap is added to the room before dividing by card plus gap. At
// 1000 wide: (1000 - 40 + 18) / 238 = 4.1, so 4 columns, which take 4 * 220 + 3 * 18 = 934 of the
// 960 there are. The lower bound of 1 covers a grid that is narrower than a card or has no width
// yet, and keeps layOutCards() from dividing by zero.
int CollectionGalleryView::columns(double width) {
    return std::max(1,
                    int((width - 2 * galleryMargin + galleryCardGap) / (galleryCardWidth + galleryCardGap)));
}

CollectionGalleryView::CollectionGalleryView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("collectionGallery"));
    setAutoFillBackground(true);
    const Theme& theme = env.colors();
    restylePalette(this, QPalette::Window, theme, &Theme::ground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(56);
    header->setAutoFillBackground(true);
    restylePalette(header, QPalette::Window, theme, &Theme::plate);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 0, 20, 0);
    headerRow->setSpacing(16);
    auto* titleBlock = new QWidget(header);
    auto* titles = new QVBoxLayout(titleBlock);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(1);
    titles->addStretch(1);
    titles->addWidget(coloredLabel(QStringLiteral("Collections"), Fonts::system(15, QFont::DemiBold), theme,
                                   &Theme::ink, titleBlock));
    count_ = coloredLabel(QString(), Fonts::system(11), theme, &Theme::stone, titleBlock);
    titles->addWidget(count_);
    titles->addStretch(1);
    Tooltip::attach(
        titleBlock,
        QStringLiteral("Collections group objects without moving originals. Open one to see its images."),
        env.isSnapshot);
    headerRow->addWidget(titleBlock);
    headerRow->addStretch(1);
    search_ = new SearchBox(theme, env.isSnapshot, header);
    search_->setFixedWidth(220);
    Tooltip::attach(search_, QStringLiteral("Search collections by name"), env.isSnapshot);
    headerRow->addWidget(search_);
    column->addWidget(header);
    column->addWidget(new Hairline(false, theme, this));

    filterBar_ = new QWidget(this);
    filterBar_->setFixedHeight(40);
    filterBar_->setAutoFillBackground(true);
    restylePalette(filterBar_, QPalette::Window, theme, &Theme::plate);
    auto* filters = new QHBoxLayout(filterBar_);
    filters->setContentsMargins(20, 0, 20, 0);
    filters->setSpacing(16);
    stars_ = new Stars(theme, filterBar_);
    filters->addWidget(stars_);
    labels_ = new LabelFilterDots(theme, env.isSnapshot, filterBar_);
    filters->addWidget(labels_);
    flagButtons_ = new GalleryFlagButtons(theme, filterBar_);
    filters->addWidget(flagButtons_);
    filters->addStretch(1);
    Segmented::Options orders;
    const QStringList titlesOfOrders{"Recently opened", "Recently created", "Name", "Rating", "Flag",
                                     "Colour"};
    // Titles are matched to the sort orders by position alone: the list above must have one title
    // for each entry of allGallerySorts(), in the same order. The option's value is the order's
    // own number, which order_->chosen turns back into a GallerySort.
    for (size_t i = 0; i < allGallerySorts().size(); ++i)
        orders.emplace_back(int(allGallerySorts()[i]), titlesOfOrders[qsizetype(i)]);
    order_ = new Segmented(orders, {}, theme, filterBar_);
    filters->addWidget(order_);
    column->addWidget(filterBar_);
    filterRule_ = new Hairline(false, theme, this);
    column->addWidget(filterRule_);

    // refresh() picks the page by index, so the order of adding matters: the page for an empty
    // library must be 0 and the scrolling grid 1.
    content_ = new QStackedLayout;
    empty_ = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setSpacing(6);
    emptyColumn->addStretch(1);
    auto* folder = new QLabel(empty_);
    restyle(folder, [folder, &theme] {
        folder->setPixmap(
            Symbols::pixmap(QStringLiteral("folder"), 28, theme.stone, folder->devicePixelRatioF()));
    });
    folder->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(folder);
    auto* none = coloredLabel(QStringLiteral("No collections yet."), Fonts::system(14, QFont::DemiBold),
                              theme, &Theme::ink, empty_);
    none->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(none);
    auto* how = coloredLabel(QStringLiteral("Create a collection in the sidebar, then drag objects onto it."),
                             Fonts::system(12), theme, &Theme::muted, empty_);
    how->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(how);
    emptyColumn->addStretch(1);
    content_->addWidget(empty_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_ = new QWidget(scroll);
    // The columns follow the room the scroll view gives the grid, which its scroll bar narrows.
    grid_->installEventFilter(this);
    auto* gridColumn = new QVBoxLayout(grid_);
    gridColumn->setContentsMargins(galleryMargin, galleryMargin, galleryMargin, galleryMargin);
    noMatch_ = coloredLabel(QStringLiteral("No collection matches the filters."), Fonts::system(12), theme,
                            &Theme::muted, grid_);
    gridColumn->addWidget(noMatch_);
    gridLayout_ = new QGridLayout;
    gridLayout_->setSpacing(galleryCardGap);
    gridLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    gridColumn->addLayout(gridLayout_);
    gridColumn->addStretch(1);
    scroll->setWidget(grid_);
    content_->addWidget(scroll);
    column->addLayout(content_, 1);

    // Each control reads the model's current filter, changes its own field and writes the whole
    // back, so the other criteria stay as they are.
    auto& gallery = model_.part<GalleryModel>();
    search_->edited = [&gallery](const QString& text) {
        GalleryFilter filter = gallery.galleryFilter();
        filter.search = text;
        gallery.setGalleryFilter(filter);
    };
    stars_->chosen = [&gallery](int minimum) {
        GalleryFilter filter = gallery.galleryFilter();
        filter.minRating = minimum;
        gallery.setGalleryFilter(filter);
    };
    labels_->chosen = [&gallery](const CardQuery::LabelFilter& label) {
        GalleryFilter filter = gallery.galleryFilter();
        filter.label = label;
        gallery.setGalleryFilter(filter);
    };
    flagButtons_->chosen = [&gallery](CardQuery::FlagFilter flags) {
        GalleryFilter filter = gallery.galleryFilter();
        filter.flags = flags;
        gallery.setGalleryFilter(filter);
    };
    order_->chosen = [&gallery](int value) { gallery.setGallerySort(GallerySort(value)); };
    // Must exist before the first refresh(), which puts the cards on the grid through it.
    cards_ = std::make_unique<KeyedRows>(grid_);
    using Shown = GalleryModel::Field;
    refreshOnFields(this, [this] { refresh(); }, model_.part<GalleryModel>(),
                    {Shown::galleryCards, Shown::galleryFilter, Shown::gallerySort});
    // The direct refresh() after loading fills the view before the constructor returns, without
    // relying on the subscription above to report the loaded cards.
    gallery.reloadCards();
    refresh();
}

// Defined here because the header only forward declares KeyedRows, and the unique_ptr needs the
// complete type to delete it.
CollectionGalleryView::~CollectionGalleryView() = default;

// Counts all collections of the library, not only those the filter leaves in the grid.
QString CollectionGalleryView::countText() const {
    return plural(int(model_.part<GalleryModel>().galleryCards().size()), QStringLiteral("collection"));
}

// Asks isHidden() rather than isVisible(): the latter is also false while the window around the
// label has not been shown, which would hide the text from a caller asking early.
QString CollectionGalleryView::emptyText() const {
    if (model_.part<GalleryModel>().galleryCards().empty())
        return QStringLiteral("No collections yet.");
    return noMatch_->isHidden() ? QString() : noMatch_->text();
}

// Carries the model's state into the widgets, never the other way. Without any collection the
// filter bar and its rule go too; a filter that matches nothing leaves them up, so that it can be
// changed.
void CollectionGalleryView::refresh() {
    const auto& gallery = model_.part<GalleryModel>();
    count_->setText(countText());
    const bool any = !gallery.galleryCards().empty();
    filterBar_->setVisible(any);
    filterRule_->setVisible(any);
    content_->setCurrentIndex(any ? 1 : 0);
    const GalleryFilter& filter = gallery.galleryFilter();
    // Written only when it differs, so that text just typed, which reached the model from this
    // box, is not set on the box again.
    if (search_->text() != filter.search)
        search_->setText(filter.search);
    stars_->setMinimum(filter.minRating);
    labels_->setSelection(filter.label);
    flagButtons_->setFlags(filter.flags);
    order_->setSelection(int(gallery.gallerySort()));
    layOutCards();
}

// Each card is kept by its collection and set in place; a card moves only when its cell changed.
void CollectionGalleryView::layOutCards() {
    const std::vector<FolderCard> arranged = model_.part<GalleryModel>().arrangedGallery();
    const int wanted = columns(grid_->width());
    // Cards are matched by collection id, so sorting or filtering reuses a card that stays in the
    // list, and the factory runs for new ids.
    cardViews_ = cards_->showValues<GalleryCard>(
        arranged, [](const FolderCard& card) { return QString::number(card.id); },
        [this](const FolderCard& card) { return new GalleryCard(model_, card, env_, grid_); });
    // Fills row by row: with 3 columns, the card at index 5 goes to row 5 / 3 = 1 and column 5 % 3
    // = 2.
    for (size_t i = 0; i < cardViews_.size(); ++i)
        placeInCell(gridLayout_, cardViews_[i], int(i) / wanted, int(i) % wanted,
                    Qt::AlignTop | Qt::AlignLeft);
    // Meant for a filter that leaves nothing. A library without collections shows the other page
    // with its own text.
    noMatch_->setVisible(arranged.empty() && !model_.part<GalleryModel>().galleryCards().empty());
    // At least the grid's least height, and at least its cards: a minimum set on the grid stands in
    // for its layout's own, so the cards would be squeezed together instead of scrolling.
    // The grid's column caches its size until the next layout pass: asked afresh.
    grid_->layout()->invalidate();
    grid_->setMinimumHeight(std::max(gridLeastHeight, grid_->layout()->minimumSize().height()));
}

// The grid already has its new width when the Resize event arrives, so layOutCards() can read it.
// The event is only observed: the base class's answer is returned, and the grid still handles it.
bool CollectionGalleryView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::Resize)
        layOutCards();
    return QWidget::eventFilter(watched, event);
}

} // namespace tessarin
