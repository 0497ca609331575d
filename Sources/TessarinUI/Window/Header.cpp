/*
 * Lays out the window's top bar and keeps it in step with the model. Clicks and typing mostly
 * write to the model and leave the widgets alone; a change in one of the subscribed fields then
 * schedules refresh(), which reads the model again and sets the buttons, tooltip and search box.
 * The AI mark also has a direct connection of its own, outside that schedule. The constructor
 * calls refresh() last, since it touches widgets that must all exist by then.
 */
#include "TessarinUI/Window/Header.h"

#include "TessarinUI/Model/Capture/CaptureModel.h"

#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"

#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Places/MapState.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/MenuBar.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>

namespace tessarin {

namespace {

// This order is the order of the buttons on screen, and refresh() pairs steps_[i] with allSteps[i]
// by index. A step added here also needs its title in stepTitle().
constexpr Step allSteps[] = {Step::sort, Step::canvases, Step::edit, Step::capture, Step::export_};

QString stepTitle(Step step) {
    switch (step) {
    case Step::sort:
        return QStringLiteral("Sort");
    case Step::canvases:
        return QStringLiteral("Canvas");
    case Step::edit:
        return QStringLiteral("Edit");
    case Step::capture:
        return QStringLiteral("Capture");
    case Step::export_:
        return QStringLiteral("Export");
    }
    // Reached only by a value outside the cases above; the title is then a null string.
    return {};
}

} // namespace

Header::Header(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("header"));
    setFixedHeight(52);
    const Theme& theme = env.colors();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 0, 18, 0);
    row->setSpacing(22);
    toggle_ = new SymbolButton(QStringLiteral("sidebar.left"), 14, {26, 24}, theme, this);
    // The button's own policy is read and changed in one point, so its stretching behaviour stays.
    // Without the retained size, hiding the button would pull the step buttons left by its width
    // and the row's 22-pixel spacing.
    QSizePolicy keepsPlace = toggle_->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    toggle_->setSizePolicy(keepsPlace);
    row->addWidget(toggle_);
    connect(toggle_, &QAbstractButton::clicked, this, [this] {
        // Only the model is flipped here. The colour and the tooltip follow through the
        // sidebarShown subscription below.
        auto& sidebar = model_.part<SidebarModel>();
        sidebar.setSidebarShown(!sidebar.sidebar().sidebarShown);
    });
    // Empty for now: the words depend on whether the sidebar is shown and on its key, and
    // refresh() fills them in.
    Tooltip::attach(toggle_, QString(), env.isSnapshot);

    auto* stepRow = new QHBoxLayout;
    stepRow->setSpacing(4);
    for (Step step : allSteps) {
        auto* button = new StepButton(stepTitle(step), theme, this);
        connect(button, &QAbstractButton::clicked, this, [this, step] {
            // The map is closed whichever step is clicked, including the current one, so clicking
            // Sort while on Sort also leaves the map.
            model_.part<MapState>().setMapOpen(false);
            model_.part<WindowState>().setStep(step);
        });
        steps_.push_back(button);
        stepRow->addWidget(button);
    }
    row->addLayout(stepRow);
    row->addStretch(1);

    aiAdmin_ = new SymbolButton(QStringLiteral("sparkles"), 14, {26, 24}, theme, this);
    aiAdmin_->setColor(&Theme::ink);
    aiAdmin_->setAccessibleName(QStringLiteral("AI admin is on"));
    Tooltip::attach(
        aiAdmin_,
        QStringLiteral(
            "AI admin is on: your AI tool can work on this library. Click for Settings › AI admin."),
        env.isSnapshot);
    connect(aiAdmin_, &QAbstractButton::clicked, this, [this] {
        // The pane is chosen before the window is asked to open, so it is already set when the
        // settings appear. With no openSettings assigned, the click only records the pane.
        model_.part<WindowState>().setSettingsFocus(SettingsPane::aiAdmin);
        if (openSettings)
            openSettings();
    });
    row->addWidget(aiAdmin_);

    search_ = new SearchBox(theme, env.isSnapshot, this);
    search_->edited = [this](const QString& text) {
        // The whole query is copied and only its search words are replaced, so the other parts of
        // the query survive typing.
        CardQuery query = model_.part<SortModel>().grid().query;
        query.search = text;
        model_.part<SortModel>().setQuery(query);
    };
    row->addWidget(search_);
    // The mark follows the switch and the server as soon as either changes.
    connect(&model_.part<AIAdminModel>(), &AIAdminModel::changed, this, [this](AIAdminModel::Field field) {
        if (field == AIAdminModel::Field::listening || field == AIAdminModel::Field::enabled)
            showAIAdminMark();
    });
    // The step buttons, the sidebar switch and the search follow what they show, and nothing else.
    auto* again = new OncePerTurn(this, [this] { refresh(); });
    scheduleOnFields(again, model_.part<WindowState>(), {WindowState::Field::step});
    scheduleOnFields(again, model_.part<SidebarModel>(), {SidebarModel::Field::sidebarShown});
    // The open object decides whether Edit can be clicked, and the query supplies the text in the
    // search box.
    scheduleOnFields(again, model_.part<SortModel>(),
                     {SortModel::Field::openObject, SortModel::Field::query});
    scheduleOnFields(again, model_.part<CaptureModel>(), {CaptureModel::Field::captureState});
    refresh();
}

void Header::refresh() {
    const Step step = model_.part<WindowState>().step();
    const bool shown = model_.part<SidebarModel>().sidebar().sidebarShown;
    toggle_->setColor(shown ? &Theme::ink : &Theme::stone);
    const QString key = sidebarKey().toString(QKeySequence::NativeText);
    // Attached anew on each refresh, because the wording turns with the sidebar's state.
    Tooltip::attach(toggle_,
                    (shown ? QStringLiteral("Hide the sidebar · ") : QStringLiteral("Show the sidebar · ")) +
                        key,
                    env_.isSnapshot);
    // Just the two steps on which KeyMonitor lets the sidebar shortcut work; the button and the
    // key should keep to the same rule.
    const bool toggleHere = step == Step::sort || step == Step::canvases;
    toggle_->setEnabled(toggleHere);
    // Hidden, so neither drawn nor offered to assistive technology, but its place is kept, so the
    // step buttons do not move.
    toggle_->setVisible(toggleHere);

    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const Step each = allSteps[i];
        // Edit needs an object to work on. With none open while on Sort, Sort is marked current,
        // Edit is disabled and the other three can still be clicked.
        const bool disabled = each == Step::edit && !model_.part<SortModel>().grid().openObject.has_value();
        // Capture is live while a phone is paired and connected.
        const bool live = each == Step::capture && model_.part<CaptureModel>().capture().captureState.device;
        steps_[i]->setState(each == step, disabled, live);
    }
    showAIAdminMark();
    search_->setVisible(step == Step::sort);
    // The model's query is the source of this text, so a search changed elsewhere shows here too.
    // After typing, it sets the words that the edited callback has just stored.
    search_->setText(model_.part<SortModel>().grid().query.search);
}

void Header::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), env_.colors().plate);
}

// The AI-admin mark shows only while AI admin is switched on and its server listens.
void Header::showAIAdminMark() {
    const AIAdminModel& admin = model_.part<AIAdminModel>();
    aiAdmin_->setVisible(admin.enabled() && admin.listening());
}

} // namespace tessarin
