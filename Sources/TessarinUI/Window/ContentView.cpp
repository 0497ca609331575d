/*
 * Lays out the main window and turns the models' state into what is on it. Changes of the followed
 * fields end in one scheduled refresh(), which slides the sidebar, swaps the step's view if
 * needed, and then brings the import card, the question about originals and the sheet layer up to
 * date, in that order. Closing a sheet works through the models: the state is cleared, and the
 * next refresh takes the widget away. The overlays share the keyboard focus, so each notes who had
 * it and hands it back, unless one above still holds it.
 */
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Model/Places/MapState.h"
#include "TessarinUI/Places/ObjectsMapView.h"
#include "TessarinUI/Window/SidebarSlide.h"

#include "TessarinUI/AiAdmin/AIArchiveRequestPrompt.h"
#include "TessarinUI/Canvas/CanvasesStep.h"
#include "TessarinUI/Capture/CaptureView.h"
#include "TessarinUI/Capture/FactEditorSheet.h"
#include "TessarinUI/Collections/BatchMetadataSheet.h"
#include "TessarinUI/Collections/CollectionMetaView.h"
#include "TessarinUI/Collections/GroupSheetView.h"
#include "TessarinUI/Collections/ProcedureEntrySheet.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Edit/ReferenceCardSheet.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Import/ImportOverlay.h"
#include "TessarinUI/Kit/FileDrop.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Menus/RenameManySheet.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Trash/TrashModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/CollectionGalleryView.h"
#include "TessarinUI/Sidebar/Sidebar.h"
#include "TessarinUI/Sort/SortView.h"
#include "TessarinUI/Sort/TrashAskOverlay.h"
#include "TessarinUI/Window/AnglesSheetView.h"
#include "TessarinUI/Window/Header.h"
#include "TessarinUI/Window/KeyMonitor.h"
#include "TessarinUI/Window/NamePromptView.h"
#include "TessarinUI/Window/NoticeBar.h"
#include "TessarinUI/Window/StepPlaceholder.h"
#include "TessarinUI/Window/WatchSettingsView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace {
// The sidebar's slide in and out, eased at both ends.
constexpr int sidebarSlideMilliseconds = 180;
} // namespace

ContentView::ContentView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("content"));
    setAutoFillBackground(true);
    restylePalette(this, QPalette::Window, env.colors(), &Theme::ground);
    restylePalette(this, QPalette::WindowText, env.colors(), &Theme::ink);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new Header(model, env, this);
    column->addWidget(header_);
    column->addWidget(new Hairline(false, env.colors(), this));

    body_ = new QHBoxLayout;
    body_->setSpacing(0);
    // The sidebar and its dividing line sit in one widget, so that SidebarSlide moves them
    // together.
    auto* sidebarColumn = new QWidget;
    auto* sideRow = new QHBoxLayout(sidebarColumn);
    sideRow->setContentsMargins(0, 0, 0, 0);
    sideRow->setSpacing(0);
    sidebar_ = new Sidebar(model, env, sidebarColumn);
    sidebar_->setFixedWidth(248);
    sideRow->addWidget(sidebar_);
    sideRow->addWidget(new Hairline(true, env.colors(), sidebarColumn));
    sidebarBox_ = new SidebarSlide(sidebarColumn, this);
    body_->addWidget(sidebarBox_);
    column->addLayout(body_, 1);

    notice_ = new NoticeBar(model, env, this);
    column->addWidget(notice_);
    // Owned by this widget as its child, so no pointer to it is kept.
    new AIArchiveRequestPrompt(model, this);

    // Creates refresh_, which scheduleRefresh() and closeLightbox() use, so it has to come before
    // anything that can call them.
    followModel();
    // A snapshot is given neither the key monitor nor the file drop.
    if (!env.isSnapshot) {
        new KeyMonitor(model, this);
        // Files dragged onto any part of the window open the import sheet and wait there.
        AppModel* app = &model_;
        new FileDrop(
            this, [app](bool entered) { app->part<ImportModel>().dragTargeted(entered); },
            [app](const QList<QUrl>& urls) {
                // The folder is read when the files are dropped, so they are meant for the
                // collection open at that moment.
                app->part<ImportModel>().drop(urls, app->part<SortModel>().grid().query.folderID);
            });
    }
    // The first pass builds the step's view and opens whatever sheet or question the models
    // already hold.
    refresh();
}

// The content follows only the fields it shows itself: the step and the sidebar's slide, the sheets,
// cards and questions over the window. The header, the sidebar, the notice bar and each step's view
// follow their own.
void ContentView::followModel() {
    // All the subscriptions below feed this one object, so changes in several models lead to the
    // same scheduled refresh.
    refresh_ = new OncePerTurn(this, [this] { refresh(); });
    using Window = WindowState::Field;
    scheduleOnFields(refresh_, model_.part<WindowState>(),
                     {Window::step, Window::galleryOpen, Window::namePrompt, Window::lightbox,
                      Window::watchSettingsOpen, Window::renameManyIDs, Window::batchMetadataIDs,
                      Window::procedureForm, Window::metaFolder, Window::referenceCardForm});
    scheduleOnFields(refresh_, model_.part<MapState>(), {MapState::Field::mapOpen});
    scheduleOnFields(refresh_, model_.part<SidebarModel>(), {SidebarModel::Field::sidebarShown});
    // The group, angles and badge sheets, the question before sorting by appearance, and the import
    // sheet's destinations: the open collection and the others.
    using Sort = SortModel::Field;
    scheduleOnFields(refresh_, model_.part<SortModel>(),
                     {Sort::openGroupID, Sort::openAngles, Sort::openAnglesID, Sort::badgeSheet,
                      Sort::askToDescribe, Sort::query, Sort::folders});
    scheduleOnFields(refresh_, model_.part<ImportModel>(),
                     {ImportModel::Field::importSheet, ImportModel::Field::importProgress,
                      ImportModel::Field::importStopping});
    scheduleOnFields(refresh_, model_.part<TrashModel>(), {TrashModel::Field::trashAsk});
    scheduleOnFields(refresh_, model_.part<CanvasModel>(), {CanvasModel::Field::toDelete});
    // The fact editor is a sheet over the window.
    scheduleOnFields(refresh_, model_.part<CaptureModel>(), {CaptureModel::Field::captureEditing});
}

void ContentView::setOpenSettings(std::function<void()> open) {
    header_->openSettings = std::move(open);
}

// For changes that need a new pass without waiting for a followed field to report one.
void ContentView::scheduleRefresh() {
    refresh_->schedule();
}

bool ContentView::isLightboxOpen() const {
    return model_.part<WindowState>().isLightboxOpen();
}

// Runs for a change of any followed field, so each part below compares with what is already shown
// and leaves it alone when nothing changed for it.
void ContentView::refresh() {
    const Step step = model_.part<WindowState>().step();
    // Showing or hiding the sidebar slides it; a step without it drops it at once.
    const bool sidebarShown = model_.part<SidebarModel>().sidebar().sidebarShown;
    // shownSidebar_ is empty on the first pass, so the window opens without a slide. Going from
    // sort to edit with the sidebar switched on is no toggle either: the duration is 0 and it goes
    // at once.
    const bool toggled = shownSidebar_ && *shownSidebar_ != sidebarShown;
    shownSidebar_ = sidebarShown;
    sidebarBox_->slide(sidebarShown && (step == Step::sort || step == Step::canvases),
                       toggled ? sidebarSlideMilliseconds : 0);
    const bool gallery = step == Step::sort && model_.part<WindowState>().galleryOpen();
    // The gallery and the map belong to the sort step; in another step their flags have no effect.
    // When both are open the map is shown, as it is tested first below.
    const bool mapShown = step == Step::sort && model_.part<MapState>().mapOpen();
    // The view is rebuilt only for another step, gallery or map state. Without this test, opening
    // a sheet would throw away the step's view and what the user had in it.
    if (shownStep_ != step || shownGallery_ != gallery || shownMap_ != mapShown) {
        // A deleted widget leaves its layout by itself, so body_ holds only the sidebar when the
        // new view is added at the end.
        delete stepView_;
        shownMap_ = mapShown;
        if (mapShown)
            stepView_ = new ObjectsMapView(model_, env_, this);
        else if (gallery)
            stepView_ = new CollectionGalleryView(model_, env_, this);
        else if (step == Step::sort)
            stepView_ = new SortView(model_, env_, this);
        else if (step == Step::capture)
            stepView_ = new CaptureView(model_, env_, this);
        else if (step == Step::edit)
            stepView_ = new EditView(model_, env_, this);
        else if (step == Step::canvases)
            stepView_ = new CanvasesStep(model_, env_, this);
        else if (step == Step::export_)
            stepView_ = new ExportView(model_, env_, this);
        else
            stepView_ = new StepPlaceholder(step, model_, env_, this);
        shownStep_ = step;
        shownGallery_ = gallery;
        body_->addWidget(stepView_, 1);
        // The step's own view takes the keys (culling, moving through the grid), not the search field;
        // a sheet or a card over the window keeps them, and gives them to this view when it closes.
        if (!lightbox_ && !trashAsk_ && !importOverlay_)
            stepView_->setFocus(Qt::OtherFocusReason);
    }
    // The order matters: each of the three raises what it shows, which puts the question over the
    // import card and the sheets on top. The sheet layer, when it closes, also looks at whether
    // the question is there, so the question has to be current by then.
    refreshImportOverlay();
    refreshTrashAsk();
    refreshLightbox();
    askAboutCanvasDeletion();
    askToDescribe();
}

void ContentView::askToDescribe() {
    SortModel& sort = model_.part<SortModel>();
    const std::optional<int> count = sort.sortView().askToDescribe;
    // One box at a time: a refresh that comes while the box is open finds describeQuestion_ set
    // and leaves it alone.
    if (!count || describeQuestion_)
        return;
    // Gives "1 object" but "12 objects".
    const QString objects =
        QString::number(*count) + (*count == 1 ? QStringLiteral(" object") : QStringLiteral(" objects"));
    describeQuestion_ =
        new QMessageBox(QMessageBox::Question, QStringLiteral("Describe the collection first?"),
                        QStringLiteral("Describe the collection first?"), QMessageBox::NoButton, this);
    describeQuestion_->setInformativeText(
        QStringLiteral(
            "Nothing else has been described yet, so there is nothing to compare with. TESSARIN can "
            "look at ") +
        objects +
        QStringLiteral(" now and note how each one appears — a few seconds each, entirely on this machine, "
                       "and only once. Nothing is sent anywhere and no file is changed."));
    QPushButton* describe = describeQuestion_->addButton(
        QStringLiteral("Describe ") + QString::number(*count), QMessageBox::AcceptRole);
    describeQuestion_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    describeQuestion_->setDefaultButton(describe);
    describeQuestion_->setWindowModality(Qt::WindowModal);
    // Runs for each way of closing the box. The reference to sort is to the model's part itself,
    // so it stays valid after this function has returned.
    connect(describeQuestion_, &QMessageBox::finished, this, [this, describe, &sort] {
        if (describeQuestion_->clickedButton() == describe)
            sort.describeCollection();
        // Cleared after Cancel as well; if the count stayed set, the next refresh would ask again.
        sort.setAskToDescribe(std::nullopt);
        // The box is still sending its signal here, so it may only be deleted once control is back
        // in the event loop.
        describeQuestion_->deleteLater();
        describeQuestion_ = nullptr;
    });
    // open() returns at once and the answer comes through finished(), so the refresh that got here
    // is not held up.
    describeQuestion_->open();
}

// Three cases: the question has gone, it has been replaced by another, or it is new. An old card
// is taken down first, and a new one is made only when none is left.
void ContentView::refreshTrashAsk() {
    const auto& ask = model_.part<TrashModel>().trash().trashAsk;
    bool hadKeys = false;
    if (trashAsk_ && ask != shownAsk_) {
        // Asked before the delete, because a deleted card no longer tells whether it held the
        // keys.
        hadKeys = trashAsk_->isAncestorOf(keysNow()) || trashAsk_->hasFocus();
        delete trashAsk_;
        trashAsk_ = nullptr;
        shownAsk_.reset();
        // The keys go back only when no other question follows and no sheet lies above. With a
        // sheet open they stay there.
        if (!ask && hadKeys && !lightbox_)
            giveKeysBack(focusBeforeTrashAsk_);
    }
    if (!ask)
        return;
    // When one question replaces another that had the keys, the widget noted for the first is
    // kept. If the grid had the keys before question A, and B takes A's place, the keys still
    // return to the grid after B.
    if (!trashAsk_) {
        // Under a sheet the keys the question takes over are those the sheet took.
        if (!hadKeys)
            focusBeforeTrashAsk_ = lightbox_ ? focusBeforeLightbox_.data() : keysNow();
        trashAsk_ = new TrashAskOverlay(model_, int(ask->ids.size()), ask->files, env_, this);
        shownAsk_ = ask;
        trashAsk_->show();
        // Under a sheet the card appears without taking the keys; refreshLightbox() gives them to
        // it when the sheet closes.
        if (!lightbox_)
            trashAsk_->takeKeys();
    }
    // The question is the centre card: over the step and the import card, under the sheets.
    trashAsk_->raise();
    if (lightbox_)
        lightbox_->raise();
}

void ContentView::askAboutCanvasDeletion() {
    CanvasModel& canvases = model_.part<CanvasModel>();
    const std::optional<CanvasRef> canvas = canvases.state().toDelete;
    // As with the describe question, an open box is left alone by later refreshes.
    if (!canvas || canvasQuestion_)
        return;
    canvasQuestion_ = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Delete the canvas “") + canvas->name + QStringLiteral("”?"),
        QStringLiteral("Only the arrangement is deleted — the objects stay in the catalog."),
        QMessageBox::NoButton, this);
    // Replaces the text given to the constructor: the question becomes the main line, and the
    // explanation moves to the smaller text beneath it.
    canvasQuestion_->setText(canvasQuestion_->windowTitle());
    canvasQuestion_->setInformativeText(
        QStringLiteral("Only the arrangement is deleted — the objects stay in the catalog."));
    QPushButton* remove = canvasQuestion_->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    canvasQuestion_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    canvasQuestion_->setWindowModality(Qt::WindowModal);
    // Copied, because the local canvas has ended by the time the user answers.
    const qint64 id = canvas->id;
    connect(canvasQuestion_, &QMessageBox::finished, this, [this, remove, id, &canvases] {
        // Only the Delete button deletes; Cancel and closing the box leave the canvas. The request
        // is cleared in each case, or the next refresh would ask again.
        if (canvasQuestion_->clickedButton() == remove)
            canvases.deleteCanvas(id);
        canvases.setToDelete(std::nullopt);
        canvasQuestion_->deleteLater();
        canvasQuestion_ = nullptr;
    });
    canvasQuestion_->open();
}

// Takes the import card away when it is no longer wanted, makes it when it is missing, and
// otherwise has the existing card refresh itself.
void ContentView::refreshImportOverlay() {
    if (!ImportOverlay::isWanted(model_)) {
        if (importOverlay_) {
            // Has to be read before the card is deleted, for the same reason as in
            // refreshTrashAsk().
            const bool hadFocus = importOverlay_->isAncestorOf(keysNow()) || importOverlay_->hasFocus();
            delete importOverlay_;
            importOverlay_ = nullptr;
            if (hadFocus && !lightbox_)
                giveKeysBack(focusBeforeImport_);
        }
        return;
    }
    if (!importOverlay_) {
        // Noted only when the card is made and before it takes the keys; noted later, it would be
        // a widget inside the card.
        focusBeforeImport_ = keysNow();
        importOverlay_ = new ImportOverlay(model_, env_, this);
        importOverlay_->show();
        importOverlay_->takeKeys();
    } else {
        importOverlay_->refresh();
    }
    // The lightbox lies over the import card.
    importOverlay_->raise();
    if (lightbox_)
        lightbox_->raise();
}

// The widget with the keys of this window. While another window is active (a file panel that has
// just closed, before the window manager gives this one the keys again) the application has no focus
// widget, yet the window keeps the one the keys go back to.
QWidget* ContentView::keysNow() const {
    QWidget* focus = QApplication::focusWidget();
    // A focus widget in another window, such as the settings, does not count. In that case this
    // window's own remembered widget is returned, which can be null.
    return focus && focus->window() == window() ? focus : window()->focusWidget();
}

// The keys go back to where they were before a sheet or the import card opened, with the text and
// cursor the widget holds; to the step view when that widget has gone.
void ContentView::giveKeysBack(QWidget* before) {
    // The noted widget has to be inside this view still and visible; a hidden one would leave the
    // user typing at nothing.
    QWidget* back = before && isAncestorOf(before) && before->isVisible() ? before : stepView_;
    if (back)
        back->setFocus(Qt::OtherFocusReason);
}

// Keeps one layer and swaps its content. Each sheet has a key, and a new sheet is built only when
// the key differs from lightboxShows_, so a refresh for another reason does not lose what is being
// typed. The order of the branches decides which sheet shows when several are open in the models.
void ContentView::refreshLightbox() {
    if (!isLightboxOpen()) {
        if (lightbox_) {
            delete lightbox_;
            lightbox_ = nullptr;
            // The originals question beneath holds the keys while it shows.
            if (trashAsk_)
                trashAsk_->takeKeys();
            else
                giveKeysBack(focusBeforeLightbox_);
        }
        // Has to be cleared with the layer: opening the angles again would otherwise find the same
        // key "angles" and leave the new layer without its sheet.
        lightboxShows_.clear();
        return;
    }
    if (!lightbox_) {
        // Read before the layer exists, since the layer takes the focus a few lines on.
        focusBeforeLightbox_ = keysNow();
        lightbox_ = new LightboxLayer(this, env_, [this] { closeLightbox(); });
        lightbox_->show();
        lightbox_->raise();
        lightbox_->setFocus();
    }
    const auto& window = model_.part<WindowState>();
    // Handed to the sheets so they can close themselves. It clears the models and schedules a
    // refresh, so a sheet may call it from its own button.
    const LightboxClose close{[this] { closeLightbox(); }};
    QString shows;
    if (window.lightbox()) {
        shows = window.lightbox()->id.toString();
        // What setContent() hands back is deleted here; the other branches do the same.
        if (shows != lightboxShows_)
            delete lightbox_->setContent(window.lightbox()->view(env_, close));
    } else if (const auto& group = model_.part<SortModel>().grid().openGroupID) {
        // The sheet follows its group through grid reads itself, keeping the name being typed.
        shows = "group-" + QString::number(*group);
        // The key holds the group's id, as in "group-7", so opening another group builds a new
        // sheet.
        if (shows != lightboxShows_)
            delete lightbox_->setContent(new GroupSheetView(model_, env_, close));
    } else if (model_.part<SortModel>().sortView().openAngles) {
        // The sheet follows the views chosen, added or taken out itself, keeping the square with the keys.
        shows = QStringLiteral("angles");
        // The key names no object: if the model turns to other views, the sheet stays and its own
        // subscription fills in the new ones.
        if (shows != lightboxShows_)
            delete lightbox_->setContent(new AnglesSheetView(model_, env_, close));
    } else if (window.namePrompt()) {
        shows = NamePrompts::id(*window.namePrompt());
        if (shows != lightboxShows_)
            delete lightbox_->setContent(new NamePromptView(model_, *window.namePrompt(), env_, close));
    } else if (const auto& form = window.procedureForm()) {
        shows = "procedure-" + form->id();
        if (shows != lightboxShows_)
            delete lightbox_->setContent(new ProcedureEntrySheet(model_, *form, env_, close));
    } else if (const auto& form = window.referenceCardForm()) {
        shows = "reference-card-" + form->id();
        if (shows != lightboxShows_)
            delete lightbox_->setContent(new ReferenceCardSheet(model_, *form, env_, close));
    } else if (const auto& ids = window.batchMetadataIDs()) {
        // The key carries no ids, so an open sheet keeps those it was made with. The same goes for
        // "rename-many" below.
        shows = QStringLiteral("batch-metadata");
        if (shows != lightboxShows_)
            delete lightbox_->setContent(new BatchMetadataSheet(model_, *ids, env_, close));
    } else if (const auto& folder = window.metaFolder()) {
        shows = "collection-meta-" + QString::number(folder->id);
        if (shows != lightboxShows_)
            delete lightbox_->setContent(new CollectionMetaView(model_, *folder, env_, close));
    } else if (const auto& ids = window.renameManyIDs()) {
        shows = QStringLiteral("rename-many");
        if (shows != lightboxShows_)
            delete lightbox_->setContent(new RenameManySheet(model_, *ids, QString(), env_, close));
    } else if (window.watchSettingsOpen()) {
        shows = QStringLiteral("watch-settings");
        if (shows != lightboxShows_)
            delete lightbox_->setContent(new WatchSettingsView(model_, env_, close));
    } else if (const auto& edit = model_.part<CaptureModel>().capture().captureEditing) {
        shows = QStringLiteral("fact-") + edit->id.toString();
        // The fact editor closes itself alone; whatever else is open stays.
        const LightboxClose closeEditor{
            [this] { model_.part<CaptureModel>().setCaptureEditing(std::nullopt); }};
        // Gets its own close function instead of closeLightbox(), which would clear the other
        // sheets' state too.
        if (shows != lightboxShows_)
            delete lightbox_->setContent(new FactEditorSheet(*edit, env_, closeEditor));
    } else {
        // The layer is wanted but none of the branches applies: it stays, without content.
        delete lightbox_->setContent(nullptr);
    }
    lightboxShows_ = shows;
}

// Clears the state of all the sheets, wherever it is kept, since one left open in a model would
// keep the layer up at the next refresh.
void ContentView::closeLightbox() {
    model_.part<SortModel>().setOpenGroupID(std::nullopt);
    model_.part<SortModel>().setBadgeSheet(std::nullopt);
    if (model_.part<SortModel>().sortView().openAnglesID)
        model_.part<SortModel>().showAngles(std::nullopt);
    model_.part<WindowState>().closeSheets();
    model_.part<CaptureModel>().setCaptureEditing(std::nullopt);
    // The layer is not deleted here. The call often comes from a button inside the sheet, which
    // has to survive its own click; refreshLightbox() deletes it on the scheduled pass.
    scheduleRefresh();
}

// The layer is a child of this widget but in no layout, so it has to be told of each new size.
void ContentView::resizeEvent(QResizeEvent*) {
    if (lightbox_)
        lightbox_->follow();
}

} // namespace tessarin
