/*
 * Lays out the edit step as a stage that takes the spare width and a fixed side panel holding
 * either the object tab or the record tab. Changes in the sort model arrive through follow(),
 * clicks on the switch through setTab(), and both end in build(), which makes the panel's content
 * anew for the object in shown_ and the tab in tab_. Tabs are thus replaced rather than updated
 * when the object or the choice changes.
 */
#include "TessarinUI/Edit/EditStepView.h"

#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/ObjectTab/ObjectTab.h"
#include "TessarinUI/RecordTab/RecordTab.h"
#include "TessarinUI/Sort/SortModel.h"
#include "TessarinUI/Sort/ToolbarControls.h"
#include "TessarinUI/Window/StepPlaceholder.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tessarin {

namespace {

constexpr int panelWidth = 360;

// The side panel's ground with its rule along the left edge.
class EditPanel : public QWidget {
public:
    EditPanel(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
        setObjectName(QStringLiteral("editPanel"));
        setFixedWidth(panelWidth);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme_.plate);
        p.fillRect(QRect(0, 0, 1, height()), theme_.line);
    }

private:
    // Held by reference, so the theme must outlive the panel.
    const Theme& theme_;
};

} // namespace

EditStepView::EditStepView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("stepView"));
    setFocusPolicy(Qt::StrongFocus);
    // Anything but "object", a missing setting included, opens the record tab.
    tab_ = model.defaults().value(tabKey()).toString() == QLatin1String("object") ? Tab::object : Tab::record;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    stage_ = new StepPlaceholder(Step::edit, model, env, this);
    stage_->setObjectName(QStringLiteral("editStage"));
    stage_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(stage_, 1);
    panel_ = new EditPanel(env.colors(), this);
    auto* column = new QVBoxLayout(panel_);
    // The left margin of 1 keeps the content off the one-pixel rule that EditPanel paints.
    column->setContentsMargins(1, 12, 0, 0);
    column->setSpacing(8);
    switch_ = new Segmented(
        {{int(Tab::object), QStringLiteral("Object")}, {int(Tab::record), QStringLiteral("Record")}}, {},
        env.colors(), panel_);
    switch_->setSelection(int(tab_));
    switch_->chosen = [this](int value) { setTab(Tab(value)); };
    column->addWidget(switch_, 0, Qt::AlignHCenter);
    scroll_ = new QScrollArea(panel_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    column->addWidget(scroll_, 1);
    row->addWidget(panel_);
    refreshOnChange(
        this, [this] { follow(); }, model.part<SortModel>());
    // Run once by hand, so the panel is filled or hidden before the first change arrives.
    follow();
}

// The switch is set before the early return, so it matches even when the tab stays the same. With
// no object open the choice is still stored and applies to the next one.
void EditStepView::setTab(Tab tab) {
    switch_->setSelection(int(tab));
    if (tab == tab_)
        return;
    tab_ = tab;
    model_.defaults().setValue(tabKey(),
                               tab == Tab::object ? QStringLiteral("object") : QStringLiteral("record"));
    build();
}

void EditStepView::follow() {
    stage_->update();
    const std::optional<qint64> open = model_.part<SortModel>().grid().openObject;
    // The widget check lets the first call through when nothing is open: both ids are empty then,
    // yet build() must still hide the panel. Going from object 7 to 7 keeps the tab and its state;
    // 7 to 8 rebuilds it.
    if (open == shown_ && scroll_->widget())
        return;
    shown_ = open;
    build();
}

void EditStepView::build() {
    panel_->setVisible(shown_.has_value());
    if (!shown_) {
        // takeWidget() hands over ownership, so the old tab is deleted here; with none set this
        // deletes null.
        delete scroll_->takeWidget();
        return;
    }
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* margins = new QVBoxLayout(holder);
    margins->setContentsMargins(16, 0, 16, 24);
    if (tab_ == Tab::object)
        margins->addWidget(new ObjectTab(model_, *shown_, env_, holder));
    else
        margins->addWidget(new RecordTab(model_, *shown_, env_, holder));
    delete scroll_->takeWidget();
    scroll_->setWidget(holder);
}

// Null while the record tab shows or no object is open. The pointer lasts only until the next
// build().
ObjectTab* EditStepView::objectTab() const {
    return scroll_->widget() ? scroll_->widget()->findChild<ObjectTab*>() : nullptr;
}

RecordTab* EditStepView::recordTab() const {
    return scroll_->widget() ? scroll_->widget()->findChild<RecordTab*>() : nullptr;
}

} // namespace tessarin
