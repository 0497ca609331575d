/*
 * Builds the bar above the Sort view and keeps its controls in step with the models. Data runs in
 * a circle: a click or choice writes to a model, the model's field change schedules a refresh, and
 * the refresh reads the models again and sets the controls. The handlers connected here therefore
 * don't touch the look of their own control. Titles, counts and tooltips are worked out by small
 * functions that read the models when called, apart from the title, which is read back from its
 * label.
 */
#include "TessarinUI/Sort/SortToolbar.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/IconToggle.h"
#include "TessarinUI/Kit/MiddleElidedLabel.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/ToolbarControls.h"
#include "TessarinUI/Sort/SyncButton.h"
#include "TessarinUI/Sort/ViewControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessarin {

// The orders offered as segments, in display order. "Oldest" is a valid order of a query but has
// no segment, so code that looks an order up here must cope with finding none. The list is built
// once, and the returned reference stays valid.
const std::vector<std::pair<CardQuery::Order, QString>>& SortToolbar::orders() {
    static const std::vector<std::pair<CardQuery::Order, QString>> list{
        {CardQuery::Order::newest, QStringLiteral("Newest")},
        {CardQuery::Order::rating, QStringLiteral("Rating")},
        {CardQuery::Order::width, QStringLiteral("Width")},
        {CardQuery::Order::height, QStringLiteral("Height")},
        {CardQuery::Order::name, QStringLiteral("Name")},
    };
    return list;
}

SortToolbar::SortToolbar(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    // The styling lambdas below hold this by reference and run beyond this line, so it must be a
    // theme that outlives the constructor, not a local copy.
    const Theme& theme = env_.colors();
    setFixedHeight(height);
    // A narrow window clips the toolbar's right end rather than being held wider by it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(18);

    auto* titleBlock = new QVBoxLayout();
    titleBlock->setSpacing(1);
    // Shortened with a mark, its whole name in the tooltip, when the row has no room for it.
    title_ = new MiddleElidedLabel(QString(), this);
    title_->setFont(Fonts::system(15, QFont::DemiBold));
    restyle(title_,
            [this, &theme] { title_->setStyleSheet(QStringLiteral("color: %1").arg(theme.ink.name())); });
    // The title block gives way first when the row is too narrow.
    count_ = new QLabel(this);
    count_->setFont(Fonts::system(11));
    restyle(count_,
            [this, &theme] { count_->setStyleSheet(QStringLiteral("color: %1").arg(theme.stone.name())); });
    // With its width ignored, a long count such as "1200 objects · 300 selected" doesn't hold the
    // title block open.
    count_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleBlock->addStretch(1);
    titleBlock->addWidget(title_);
    titleBlock->addWidget(count_);
    titleBlock->addStretch(1);
    // The only item with a stretch factor: it takes up the spare width and so pushes the controls
    // to the right end.
    row->addLayout(titleBlock, 1);

    reset_ = new ToolbarButton(QStringLiteral("arrow.counterclockwise"), QStringLiteral("Reset view"), theme,
                               this);
    row->addWidget(reset_);
    sync_ = new SyncButton(model_, env_, this);
    row->addWidget(sync_);
    ImportModel& imports = model_.part<ImportModel>();
    // Opens the sheet fresh, or starts it over while it is open; it never closes it.
    import_ = new IconToggle(
        QStringLiteral("square.and.arrow.down"), QStringLiteral("Import images"),
        [&imports] { imports.setImportSheet(ImportSheet{}); }, env_, this);
    row->addWidget(import_);
    tileSize_ = new TileSizeControl(theme, env_.isSnapshot, this);
    row->addWidget(tileSize_);
    // The handlers capture this reference to the model's own part and read the state when clicked,
    // so a toggle flips the current value and not the one from construction.
    SortModel& sort = model_.part<SortModel>();
    // Created without help text because it depends on the state; the refresh fills it in.
    filters_ = new IconToggle(
        QStringLiteral("line.3.horizontal.decrease"), {},
        [&sort] { sort.setFiltersOpen(!sort.grid().filtersOpen); }, env_, this);
    row->addWidget(filters_);
    // Each segment carries its order as an int. The handler casts it back and the refresh casts
    // the query's order the same way, so all three must use the enum's own values.
    Segmented::Options options;
    for (const auto& [order, name] : orders())
        options.emplace_back(int(order), name);
    order_ = new Segmented(options, {}, theme, this);
    row->addWidget(order_);
    reverse_ = new ToolbarButton(QStringLiteral("arrow.up.arrow.down"), QString(), theme, this);
    reverse_->setFixedSize(28, 28);
    row->addWidget(reverse_);
    views_ = new ViewControls(model_, env_, this);
    row->addWidget(views_);

    // The tooltips start empty but have to be attached before the first refresh, which looks them
    // up on these two buttons to set their text.
    for (QWidget* explained : std::initializer_list<QWidget*>{reset_, reverse_})
        Tooltip::attach(explained, QString(), env_.isSnapshot);
    connect(reset_, &QAbstractButton::clicked, this, [&sort] { sort.resetSortView(); });
    tileSize_->changed = [&sort](double size) { sort.setTileSize(size); };
    // Works on a copy of the current query and changes the order alone, so search and filters
    // survive.
    order_->chosen = [&sort](int value) {
        CardQuery query = sort.grid().query;
        query.order = CardQuery::Order(value);
        sort.setQuery(query);
    };
    connect(reverse_, &QAbstractButton::clicked, this,
            [&sort] { sort.setOrderReversed(!sort.sortView().orderReversed); });
    // The places too: the title names the open place, which a rename or the first read changes.
    // The title names the collection or place the grid shows; the rest follows the grid and its view.
    using F = SortModel::Field;
    // All four models feed the same scheduler, so changes to several of them can share a refresh.
    // Whatever the refresh starts to read needs its field listed here or below, or the toolbar
    // goes on showing the old value until something else changes.
    OncePerTurn* once = refreshOnFields(this, [this] { refresh(); }, model_.part<SortModel>(),
                                        {F::query, F::folders, F::cards, F::selection, F::similar,
                                         F::tightness, F::orderReversed, F::cleanView, F::atScale,
                                         F::padScale, F::tileSize, F::filtersOpen});
    scheduleOnFields(once, model_.part<SidebarModel>(), {SidebarModel::Field::sortAsList});
    scheduleOnFields(once, model_.part<ImportModel>(), {ImportModel::Field::importSheet});
    scheduleOnFields(once, model_.part<PlacesModel>(), {PlacesModel::Field::places});
    // The controls have been given no state so far; this first call fills them without waiting for
    // a change.
    refresh();
}

// The whole name even while the label shows it shortened, as of the last refresh.
QString SortToolbar::title() const {
    return title_->fullText();
}

QString SortToolbar::countText() const {
    const SortModel& sort = model_.part<SortModel>();
    // Counts cards and not grid rows, giving "1 object", "0 objects" or "12 objects · 3 selected".
    const qsizetype cards = qsizetype(sort.grid().cards.size());
    QString text = QStringLiteral("%1 %2").arg(cards).arg(cards == 1 ? QStringLiteral("object")
                                                                     : QStringLiteral("objects"));
    if (const qsizetype selected = qsizetype(sort.grid().selection.size()); selected > 0)
        text += QStringLiteral(" · %1 selected").arg(selected);
    return text;
}

QString SortToolbar::orderName() const {
    const SortModel& sort = model_.part<SortModel>();
    // Sorting by similarity overrides the query's order, so it is asked first.
    if (sort.sortView().similar)
        return QStringLiteral("Appearance");
    // Named by hand because the offered list has no entry for it; without this it would fall
    // through to "Newest", its opposite.
    if (sort.grid().query.order == CardQuery::Order::oldest)
        return QStringLiteral("Oldest");
    for (const auto& [order, name] : orders())
        if (order == sort.grid().query.order)
            return name;
    return QStringLiteral("Newest");
}

// Rests on the same test that enables the button in the refresh, so the text and the enabled state
// agree.
QString SortToolbar::resetTooltip() const {
    return model_.part<SortModel>().sortViewChanged()
               ? QStringLiteral(
                     "Back to how Sort opens: no search or filters, newest first, the default card size, "
                     "the full catalog view. The collection stays.")
               : QStringLiteral("Sort is as it opens");
}

QString SortToolbar::filterTooltip() const {
    const SortModel& sort = model_.part<SortModel>();
    // The open panel comes first: with filters both open and active, the click still hides the
    // panel, and that is what the text says.
    if (sort.grid().filtersOpen)
        return QStringLiteral("Hide the filters");
    if (sort.grid().query.isFiltered())
        return QStringLiteral("Filters are on — show them");
    return QStringLiteral("Filter by stars, colour label, colour and flag");
}

// The order's name goes into both texts, as in "Reverse the order — Rating from the other end", so
// they have to be set again when the order changes, not just when it is reversed.
QString SortToolbar::reverseTooltip() const {
    return model_.part<SortModel>().sortView().orderReversed
               ? "Reversed — " + orderName() + " read from the other end. Click to turn it back."
               : "Reverse the order — " + orderName() + " from the other end";
}

// Sets every state-dependent control from the models, whichever field changed, so it can run at
// any time and in any number. It writes nothing back to the models itself.
void SortToolbar::refresh() {
    const SortModel& sort = model_.part<SortModel>();
    const bool asList = model_.part<SidebarModel>().sidebar().sortAsList;
    title_->setFullText(sort.folderName());
    count_->setText(countText());
    const bool changed = sort.sortViewChanged();
    reset_->setEnabled(changed);
    // Passes which theme colour to use, as a pointer to the member, and not a colour value.
    reset_->setInk(changed ? &Theme::ink : &Theme::stone);
    Tooltip::of(reset_)->setText(resetTooltip());
    filters_->setHelp(filterTooltip());
    Tooltip::of(reverse_)->setText(reverseTooltip());
    // Card size means nothing in the list form, so the control is hidden there but still given the
    // current size for when the grid returns.
    tileSize_->setVisible(!asList);
    tileSize_->setSize(sort.grid().tileSize);
    // The filled symbol tells of active filters even while their panel is closed; whether the
    // panel is open shows separately in the button's on state.
    filters_->setSymbol(sort.grid().query.isFiltered()
                            ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                            : QStringLiteral("line.3.horizontal.decrease"));
    filters_->setOn(sort.grid().filtersOpen);
    import_->setOn(model_.part<ImportModel>().importSheet().has_value());
    // An order the control does not offer highlights no segment.
    order_->setSelection(int(sort.grid().query.order));
    const bool reversed = sort.sortView().orderReversed;
    reverse_->setInk(reversed ? &Theme::ink : &Theme::muted);
    // A null fill takes the highlight away again when the order is no longer reversed.
    reverse_->setFill(reversed ? &Theme::chosen : nullptr);
}

void SortToolbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The colour is fetched at each paint, so a repaint is enough to show a changed theme.
    p.fillRect(rect(), env_.colors().plate);
}

} // namespace tessarin
