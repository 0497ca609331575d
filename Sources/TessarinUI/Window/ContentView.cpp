#include "TessarinUI/Window/ContentView.h"

#include "TessarinUI/AiAdmin/AIArchiveRequestPrompt.h"
#include "TessarinUI/Capture/CaptureModel.h"
#include "TessarinUI/Capture/CaptureView.h"
#include "TessarinUI/Capture/FactEditorSheet.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Sidebar/PlacesModel.h"
#include "TessarinUI/Sidebar/Sidebar.h"
#include "TessarinUI/Sidebar/SidebarModel.h"
#include "TessarinUI/Sort/SortModel.h"
#include "TessarinUI/Sort/SortView.h"
#include "TessarinUI/Window/AnglesSheetView.h"
#include "TessarinUI/Window/Header.h"
#include "TessarinUI/Window/KeyMonitor.h"
#include "TessarinUI/Window/Lightbox.h"
#include "TessarinUI/Window/NamePromptView.h"
#include "TessarinUI/Window/NoticeBar.h"
#include "TessarinUI/Window/StepPlaceholder.h"
#include "TessarinUI/Window/WatchSettingsView.h"
#include "TessarinUI/Window/WindowState.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tessarin {

ContentView::ContentView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("content"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, env.colors().ground);
    palette.setColor(QPalette::WindowText, env.colors().ink);
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new Header(model, env, this);
    column->addWidget(header_);
    column->addWidget(new Hairline(false, env.colors(), this));

    body_ = new QHBoxLayout;
    body_->setSpacing(0);
    sidebarBox_ = new QWidget(this);
    auto* sideRow = new QHBoxLayout(sidebarBox_);
    sideRow->setContentsMargins(0, 0, 0, 0);
    sideRow->setSpacing(0);
    sidebar_ = new Sidebar(model, env, sidebarBox_);
    sidebar_->setFixedWidth(248);
    sideRow->addWidget(sidebar_);
    sideRow->addWidget(new Hairline(true, env.colors(), sidebarBox_));
    body_->addWidget(sidebarBox_);
    column->addLayout(body_, 1);

    notice_ = new NoticeBar(model, env, this);
    column->addWidget(notice_);
    column->addWidget(new AIArchiveRequestPrompt(model, this));

    refresh_ = refreshOnChange(
        this, [this] { refresh(); }, model.part<WindowState>(), model.part<SortModel>(),
        model.part<SidebarModel>(), model.part<NoticeModel>(), model.part<PlacesModel>());
    // Only what the header and the overlays show of the capture part: the phone link and the fact editor.
    connect(&model.part<CaptureModel>(), &CaptureModel::changed, this, [this](CaptureModel::Field field) {
        if (field == CaptureModel::Field::captureState || field == CaptureModel::Field::captureEditing)
            scheduleRefresh();
    });
    if (!env.isSnapshot)
        new KeyMonitor(model, this);
    refresh();
}

void ContentView::setOpenSettings(std::function<void()> open) {
    header_->openSettings = std::move(open);
}

void ContentView::scheduleRefresh() {
    refresh_->schedule();
}

bool ContentView::isLightboxOpen() const {
    return model_.part<WindowState>().isLightboxOpen() || model_.part<WindowState>().anySheetOpen();
}

void ContentView::refresh() {
    const Step step = model_.part<WindowState>().step();
    header_->refresh();
    sidebarBox_->setVisible(model_.part<SidebarModel>().sidebar().sidebarShown &&
                            (step == Step::sort || step == Step::canvases));
    sidebar_->refresh();
    if (shownStep_ != step) {
        delete stepView_;
        if (step == Step::sort)
            stepView_ = new SortView(model_, env_, this);
        else if (step == Step::capture)
            stepView_ = new CaptureView(model_, env_, this);
        else if (step == Step::edit)
            stepView_ = new EditView(model_, env_, this);
        else
            stepView_ = new StepPlaceholder(step, model_, env_, this);
        shownStep_ = step;
        body_->addWidget(stepView_, 1);
        // The step's own view takes the keys (culling, moving through the grid), not the search field.
        if (!lightbox_)
            stepView_->setFocus(Qt::OtherFocusReason);
    } else {
        stepView_->update();
    }
    notice_->refresh();
    refreshLightbox();
}

void ContentView::refreshLightbox() {
    if (!isLightboxOpen()) {
        if (lightbox_) {
            delete lightbox_;
            lightbox_ = nullptr;
            // The keys go back to where they were before the sheet opened.
            QWidget* back = focusBeforeLightbox_ && isAncestorOf(focusBeforeLightbox_)
                                ? focusBeforeLightbox_.data()
                                : stepView_;
            if (back)
                back->setFocus(Qt::OtherFocusReason);
        }
        lightboxShows_.clear();
        return;
    }
    if (!lightbox_) {
        focusBeforeLightbox_ = QApplication::focusWidget();
        lightbox_ = new LightboxLayer(this, env_, [this] { closeLightbox(); });
        lightbox_->show();
        lightbox_->raise();
        lightbox_->setFocus();
    }
    const auto& window = model_.part<WindowState>();
    const LightboxClose close{[this] { closeLightbox(); }};
    QString shows;
    if (window.lightbox()) {
        shows = window.lightbox()->id.toString();
        if (shows != lightboxShows_)
            lightbox_->setContent(window.lightbox()->view(env_, close));
    } else if (const auto& edit = model_.part<CaptureModel>().capture().captureEditing) {
        shows = QStringLiteral("fact-") + edit->id.toString();
        if (shows != lightboxShows_)
            lightbox_->setContent(new FactEditorSheet(*edit, env_, close));
    } else if (window.namePrompt()) {
        shows = NamePrompts::id(*window.namePrompt());
        if (shows != lightboxShows_)
            lightbox_->setContent(new NamePromptView(model_, *window.namePrompt(), env_, close));
    } else if (window.watchSettingsOpen()) {
        shows = QStringLiteral("watch-settings");
        if (shows != lightboxShows_)
            lightbox_->setContent(new WatchSettingsView(model_, env_, close));
    } else if (const auto& angles = model_.part<SortModel>().sortView().openAngles) {
        // The views change under the sheet when one is chosen or taken out: it is built anew.
        shows = "angles-" + QString::number(angles->heroID) + '-' + QString::number(angles->views.size());
        if (shows != lightboxShows_)
            lightbox_->setContent(new AnglesSheetView(model_, env_, close));
    } else {
        lightbox_->setContent(nullptr);
    }
    lightboxShows_ = shows;
}

void ContentView::closeLightbox() {
    model_.part<SortModel>().setOpenGroupID(std::nullopt);
    if (model_.part<SortModel>().sortView().openAnglesID)
        model_.part<SortModel>().showAngles(std::nullopt);
    model_.part<WindowState>().closeSheets();
    model_.part<CaptureModel>().setCaptureEditing(std::nullopt);
    scheduleRefresh();
}

void ContentView::resizeEvent(QResizeEvent*) {
    if (lightbox_)
        lightbox_->follow();
}

} // namespace tessarin
