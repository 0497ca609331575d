/*
 * Builds the switches at the Sort toolbar's edge and draws the scale bar beside them. Control runs
 * in a loop: a click or a slider move writes to SortModel or SidebarModel, the change of a
 * followed field schedules refresh(), and refresh() reads the models again and sets what shows,
 * what is lit and what the tooltips say. The handlers do not touch the look of the controls
 * themselves. ScaleBarView stands apart from the models: it shows the bar it is given and sizes
 * itself to it.
 */
#include "TessarinUI/Sort/ViewControls.h"

#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/IconToggle.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/ValueSlider.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Settings/ShortcutStore.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <cmath>

namespace tessarin {

namespace {

constexpr int barTextGap = 8;

// The text has to end in an opening bracket, as only the closing one is added here: "Show as cards
// (" and a combo labelled X give "Show as cards (X)".
QString withShortcut(const QString& text, ShortcutAction action) {
    return text + label(ShortcutStore::shared().combo(action)) + ")";
}

} // namespace

ScaleBarView::ScaleBarView(const ViewEnv& env, QWidget* parent) : QWidget(parent), env_(env) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ScaleBarView::setBar(const AtScale::Bar& bar) {
    // refresh() hands over a bar on each pass, so an equal one ends here without a new layout or
    // repaint.
    if (bar_ == bar)
        return;
    bar_ = bar;
    // The size policy is fixed and the hint depends on the bar, so the layout has to ask again.
    // With update() alone a longer bar would be painted into the old width.
    updateGeometry();
    update();
}

QSize ScaleBarView::sizeHint() const {
    const int text = QFontMetrics(Fonts::system(12)).horizontalAdvance(bar_.label());
    // The bar is rounded up so that its last fraction of a pixel has room: 71.3 px with a label 30
    // px wide gives 72 + 8 + 30 = 110. The font has to be the one paintEvent() draws with.
    return {int(std::ceil(bar_.px)) + barTextGap + text, 20};
}

void ScaleBarView::paintEvent(QPaintEvent*) {
    const Theme& theme = env_.colors();
    QPainter p(this);
    // Three pixels high about the middle: at a height of 20 it runs from 8.5 to 11.5.
    p.fillRect(QRectF(0, height() / 2.0 - 1.5, bar_.px, 3), theme.ink);
    p.setFont(Fonts::system(12));
    p.setPen(theme.muted);
    p.drawText(QRectF(bar_.px + barTextGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
               bar_.label());
}

ViewControls::ViewControls(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    const Theme& theme = env_.colors();
    // The handlers below keep references to these two parts, so both have to outlive this widget.
    SortModel& sort = model_.part<SortModel>();
    SidebarModel& sidebar = model_.part<SidebarModel>();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    scaleGroup_ = new QWidget(this);
    auto* scale = new QHBoxLayout(scaleGroup_);
    scale->setContentsMargins(0, 0, 0, 0);
    scale->setSpacing(4);
    auto* airGroup = new QWidget(scaleGroup_);
    Tooltip::attach(airGroup, QStringLiteral("Air around each object"), env_.isSnapshot);
    auto* airRow = new QHBoxLayout(airGroup);
    airRow->setContentsMargins(0, 0, 0, 0);
    airRow->setSpacing(4);
    air_ = new ValueSlider(0, 3, 0.25, 80, env_, airGroup);
    air_->changed = [&sort](double pad) { sort.setPadScale(pad); };
    airReset_ =
        new SymbolButton(QStringLiteral("arrow.counterclockwise"), 10, QSize(18, 18), theme, airGroup);
    airReset_->setCursor(Qt::PointingHandCursor);
    Tooltip::attach(airReset_, QStringLiteral("Back to the default spacing"), env_.isSnapshot);
    // The value refresh() takes for the default spacing: after this click it finds 1.0 and
    // disables the button.
    connect(airReset_, &QAbstractButton::clicked, this, [&sort] { sort.setPadScale(1.0); });
    airRow->addWidget(air_);
    airRow->addWidget(airReset_);
    scale->addWidget(airGroup);
    unmeasured_ = new QLabel(QStringLiteral("No measured objects"), scaleGroup_);
    unmeasured_->setFont(Fonts::system(12));
    restyle(unmeasured_, [this, &theme] {
        unmeasured_->setStyleSheet(QStringLiteral("color: %1").arg(theme.muted.name()));
    });
    Tooltip::attach(unmeasured_, QStringLiteral("No object in this view has a scale yet"), env_.isSnapshot);
    scale->addWidget(unmeasured_);
    bar_ = new ScaleBarView(env_, scaleGroup_);
    Tooltip::attach(bar_, QStringLiteral("Real length on screen at the current size"), env_.isSnapshot);
    scale->addWidget(bar_);
    row->addWidget(scaleGroup_);

    // The handler negates what the model holds at the moment of the click, not a state kept by the
    // button.
    atScale_ = new IconToggle(
        QStringLiteral("ruler"), {}, [&sort] { sort.setAtScale(!sort.sortView().atScale); }, env_, this);
    // Made without a symbol or help, since both depend on the mode; refresh() fills them in.
    list_ = new IconToggle(
        {}, {}, [&sidebar] { sidebar.setSortAsList(!sidebar.sidebar().sortAsList); }, env_, this);
    clean_ = new IconToggle(
        QStringLiteral("photo"), {}, [&sort] { sort.setCleanView(!sort.sortView().cleanView); }, env_, this);
    row->addWidget(atScale_);
    row->addWidget(list_);
    row->addWidget(clean_);

    using F = SortModel::Field;
    OncePerTurn* once =
        refreshOnFields(this, [this] { refresh(); }, sort,
                        {F::cleanView, F::atScale, F::padScale, F::scaleInfo, F::rows, F::tileSize});
    // The sidebar's field joins the same OncePerTurn as the sort fields, so both models lead to
    // one shared refresh.
    scheduleOnFields(once, sidebar, {SidebarModel::Field::sortAsList});
    // The tooltips name the current shortcuts, which the user may change at any time.
    connect(&ShortcutStore::shared(), &ShortcutStore::changed, this, [this] { refresh(); });
    refresh();
}

void ViewControls::refresh() {
    SortModel& sort = model_.part<SortModel>();
    const SortViewState& view = sort.sortView();
    const bool asList = model_.part<SidebarModel>().sidebar().sortAsList;

    // Both are needed: at-scale without clean view shows nothing here, and its switch is hidden
    // below as well.
    scaleGroup_->setVisible(view.cleanView && view.atScale);
    if (view.cleanView && view.atScale) {
        air_->setValue(view.padScale);
        // An exact comparison is enough, because the reset button writes exactly 1.0.
        const bool moved = view.padScale != 1.0;
        airReset_->setEnabled(moved);
        airReset_->setColor(moved ? &Theme::muted : &Theme::stone, moved ? 1.0 : 0.4);
        const std::optional<double> factor = sort.scaleFactor();
        // The note and the bar follow the same optional, so one of them shows and the other does
        // not. Without a factor the hidden bar keeps its last length.
        unmeasured_->setVisible(!factor);
        bar_->setVisible(factor.has_value());
        if (factor)
            bar_->setBar(AtScale::bar(*factor, sort.grid().tileSize));
    }

    atScale_->setVisible(view.cleanView);
    atScale_->setOn(view.atScale);
    atScale_->setHelp(view.atScale
                          ? QStringLiteral("Showing every measured object at its real size relative "
                                           "to the others. Unmeasured ones are dimmed.")
                          : QStringLiteral("Show all objects at their real size relative to each other"));

    // Symbol and help name what a click leads to, not what is on: in the list they offer the
    // cards. The other two switches light up for the current state instead.
    list_->setSymbol(asList ? QStringLiteral("square.grid.2x2") : QStringLiteral("list.bullet"));
    list_->setHelp(
        withShortcut(asList ? QStringLiteral("Show as cards (") : QStringLiteral("Show as a list ("),
                     ShortcutAction::listView));

    clean_->setOn(view.cleanView);
    clean_->setHelp(withShortcut(
        view.cleanView
            ? QStringLiteral("Clean view on — white canvas, images only. Click for the full catalog view. (")
            : QStringLiteral("Switch to a clean, images-only white canvas — no badges, labels or chrome. ("),
        ShortcutAction::cleanView));
}

} // namespace tessarin
