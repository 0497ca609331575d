/*
 * Stacks the toolbar, four optional bars and one of four pages in a column, and decides from the
 * models which of them show. The constructor builds every child once and ties the model fields
 * that matter to one refresh(). That method reads the models afresh, so the widgets hold no state
 * of their own that could drift from them. The small queries answer from the page currently in the
 * stack, and key presses go to the sort keys before Qt's default handling.
 */
#include "TessarinUI/Sort/SortView.h"

#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Measure/AtScaleView.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Trash/TrashModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/FilterBar.h"
#include "TessarinUI/Sort/AngleProposalBar.h"
#include "TessarinUI/Sort/SimilarBar.h"
#include "TessarinUI/Sort/SortGrid.h"
#include "TessarinUI/Sort/SortKeys.h"
#include "TessarinUI/Sort/SortList.h"
#include "TessarinUI/Sort/SortToolbar.h"
#include "TessarinUI/Sort/TrashNotice.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tessarin {

SortView::SortView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    // With strong focus both Tab and a click give this view the keyboard, which keyPressEvent
    // needs to see the sort keys.
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    toolbar_ = new SortToolbar(model_, env_, this);
    column->addWidget(toolbar_);
    column->addWidget(new Hairline(false, env_.colors(), this));
    filterBar_ = new FilterBar(model_, env_, this);
    column->addWidget(filterBar_);
    // Each optional bar has its own rule kept as a member, because refresh() must hide the two
    // together. The rule under the toolbar is not kept, since it stays visible.
    filterRule_ = new Hairline(false, env_.colors(), this);
    column->addWidget(filterRule_);
    similarBar_ = new SimilarBar(model_, env_, this);
    column->addWidget(similarBar_);
    similarRule_ = new Hairline(false, env_.colors(), this);
    column->addWidget(similarRule_);
    angleBar_ = new AngleProposalBar(model_, env_, this);
    column->addWidget(angleBar_);
    angleRule_ = new Hairline(false, env_.colors(), this);
    column->addWidget(angleRule_);
    trashNotice_ = new TrashNotice(model_, env_, this);
    column->addWidget(trashNotice_);
    stack_ = new QStackedLayout();
    // The stretch of 1 gives the pages all the height that the bars leave over.
    column->addLayout(stack_, 1);

    empty_ = new QWidget(this);
    // Qt paints the palette's Window colour on a plain child widget only when it fills its own
    // background.
    empty_->setAutoFillBackground(true);
    restylePalette(empty_, QPalette::Window, env_.colors(), &Theme::plate);
    auto* lines = new QVBoxLayout(empty_);
    lines->setSpacing(6);
    lines->addStretch(1);
    emptyTitle_ = new QLabel(empty_);
    QFont font = emptyTitle_->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    emptyTitle_->setFont(font);
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyLine_ = new QLabel(empty_);
    // The title holds its own copy of the font, so changing this one for the second line leaves
    // the title at 15 pixels.
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    emptyLine_->setFont(font);
    emptyLine_->setAlignment(Qt::AlignCenter);
    restyle(emptyLine_, [this] {
        emptyLine_->setStyleSheet(QStringLiteral("color: %1").arg(env_.colors().muted.name()));
    });
    lines->addWidget(emptyTitle_);
    lines->addWidget(emptyLine_);
    lines->addStretch(1);

    grid_ = new SortGrid(model_, env_, this);
    list_ = new SortList(model_, env_, this);
    atScale_ = new AtScaleView(model_, env_, this);
    stack_->addWidget(empty_);
    stack_->addWidget(grid_);
    stack_->addWidget(list_);
    stack_->addWidget(atScale_);
    // The same OncePerTurn is passed on to the three calls below, so changes in the sidebar, trash
    // and import models lead to the same refresh(). A field that refresh() starts to depend on
    // must be listed here as well, or the view goes stale when it changes.
    OncePerTurn* once = refreshOnFields(
        this, [this] { refresh(); }, model_.part<SortModel>(),
        {SortModel::Field::cards, SortModel::Field::query, SortModel::Field::rows,
         SortModel::Field::cleanView, SortModel::Field::atScale, SortModel::Field::scaleInfo,
         SortModel::Field::tileSize, SortModel::Field::filtersOpen, SortModel::Field::similar});
    scheduleOnFields(once, model_.part<SidebarModel>(), {SidebarModel::Field::sortAsList});
    scheduleOnFields(once, model_.part<TrashModel>(), {TrashModel::Field::lastTrashed});
    scheduleOnFields(once, model_.part<ImportModel>(), {ImportModel::Field::angleProposals});
    // The first call comes last because refresh() touches every bar, rule and page created above.
    refresh();
}

bool SortView::showsEmptyState() const {
    return stack_->currentWidget() == empty_;
}
// The two message labels are rewritten only while there are no cards, so once cards are shown this
// still returns the last message.
QString SortView::emptyTitle() const {
    return emptyTitle_->text();
}
QString SortView::emptyLine() const {
    return emptyLine_->text();
}

// Brings the page and the bars in line with the models. It may run any number of times, as each
// step sets a state outright instead of toggling it.
void SortView::refresh() {
    const bool empty = model_.part<SortModel>().grid().cards.empty();
    if (empty) {
        // A query equal to a default one means nothing narrows the grid, so no cards means there
        // are no objects. Any difference from the default blames the query instead.
        const bool plain = model_.part<SortModel>().grid().query == CardQuery();
        emptyTitle_->setText(plain ? QStringLiteral("No objects yet") : QStringLiteral("Nothing matches"));
        emptyLine_->setText(plain ? QStringLiteral("Import photographs, or capture them.")
                                  : QStringLiteral("Loosen a filter, or search for something else."));
    }
    const bool asList = model_.part<SidebarModel>().sidebar().sortAsList;
    // The at-scale view needs a common scale, so some shown object must have a scale and a box.
    const bool atScale = !empty && model_.part<SortModel>().scaleFactor().has_value();
    // The order of the tests is the order of precedence: with cards, a scale factor and sortAsList
    // all present, the at-scale page wins over the list. The casts give the branches one common
    // pointer type, which the conditional operator requires.
    stack_->setCurrentWidget(empty     ? empty_
                             : atScale ? static_cast<QWidget*>(atScale_)
                             : asList  ? static_cast<QWidget*>(list_)
                                       : static_cast<QWidget*>(grid_));
    const bool filters = model_.part<SortModel>().grid().filtersOpen;
    // The filter bar is revealed through an animation, while its rule switches at once.
    Animation::reveal(filterBar_, filters, 150, Animation::Curve::easeOut);
    filterRule_->setVisible(filters);
    const bool similar = model_.part<SortModel>().sortView().similar.has_value();
    similarBar_->setVisible(similar);
    similarRule_->setVisible(similar);
    const bool proposing = !model_.part<ImportModel>().angleProposals().empty();
    // The bar is refreshed before it can appear, so it is not shown with the contents of earlier
    // proposals.
    angleBar_->refresh();
    angleBar_->setVisible(proposing);
    angleRule_->setVisible(proposing);
    trashNotice_->setVisible(!model_.part<TrashModel>().trash().lastTrashed.empty());
}

bool SortView::showsList() const {
    return stack_->currentWidget() == list_;
}

bool SortView::showsAtScale() const {
    return stack_->currentWidget() == atScale_;
}

// Keys that handleSortKey declines go to QWidget, which ignores them so that they travel on to the
// parent widget.
void SortView::keyPressEvent(QKeyEvent* event) {
    if (handleSortKey(model_, *event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

} // namespace tessarin
