/*
 * Builds the screen of the open canvas, a toolbar above the stage, and keeps it in step with the
 * model. Control runs in a circle: a click calls the canvas model, a change in one of the watched
 * fields runs refresh, and refresh sets the toolbar and the stage from the model's state.
 * addToggle files each toggle under a short name and control finds it by that name, so the toggles
 * must all exist before the first refresh. The question about clearing notes also starts from a
 * flag in the state, which refresh passes on to askAboutClearingNotes.
 */
#include "TessarinUI/Canvas/CanvasStageView.h"

#include "TessarinUI/Canvas/CanvasGroundControls.h"
#include "TessarinUI/Canvas/CanvasStage.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/IconToggle.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/PlainSymbolButton.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The vertical rule that groups the toolbar's items.
QWidget* divider(const Theme& theme) {
    // True asks for an upright line; the one under the toolbar is made with false. It has no
    // parent yet, as the row's layout gives it one when it is added.
    auto* rule = new Hairline(true, theme);
    rule->setFixedSize(1, 18);
    return rule;
}

} // namespace

CanvasStageView::CanvasStageView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("canvasStageView"));
    const Theme& theme = env.colors();
    // The click handlers below hold this part by reference, so the model has to outlive the view.
    CanvasModel& canvases = model.part<CanvasModel>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    bar_ = new QWidget(this);
    bar_->setFixedHeight(44);
    bar_->setAutoFillBackground(true);
    restylePalette(bar_, QPalette::Window, theme, &Theme::plate);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    auto* back = new PlainSymbolButton(QStringLiteral("chevron.left"), 10, 4, QStringLiteral("Canvases"),
                                       Fonts::system(12), theme, &Theme::muted, bar_);
    back->setObjectName(QStringLiteral("canvas-back"));
    Tooltip::attach(back, QStringLiteral("Back to every canvas (Escape)"), env.isSnapshot);
    connect(back, &QAbstractButton::clicked, this, [&canvases] { canvases.showCanvases(); });
    row->addWidget(back);
    name_ = new QLabel(bar_);
    name_->setFont(Fonts::system(14, QFont::DemiBold));
    // A label has no double-click signal, so eventFilter watches its events and opens the rename
    // prompt.
    name_->installEventFilter(this);
    Tooltip::attach(name_, QStringLiteral("Double-click to rename"), env.isSnapshot);
    row->addWidget(name_);
    skipped_ = new QLabel(bar_);
    skipped_->setFont(Fonts::system(11));
    // The style sheet holds the colour as plain text, so it has to be written again whenever the
    // theme's colours change.
    restyle(skipped_,
            [this, &theme] { skipped_->setStyleSheet(QStringLiteral("color: %1").arg(theme.stone.name())); });
    row->addWidget(skipped_);
    row->addSpacing(8);
    // The stretch takes up the spare width: the name and the summary stay at the left, the toggles
    // at the right.
    row->addStretch(1);

    row->addWidget(
        addToggle("undo", "arrow.uturn.backward", "Undo (Ctrl+Z)", [&canvases] { canvases.undoCanvas(); }));
    row->addWidget(addToggle("redo", "arrow.uturn.forward", "Redo (Shift+Ctrl+Z)",
                             [&canvases] { canvases.redoCanvas(); }));
    row->addWidget(divider(theme));
    // Like the other switches, this one reads the state at the moment of the click and asks for
    // its opposite, so it holds no copy that could fall behind.
    row->addWidget(addToggle("grid", "grid", "Millimetre grid",
                             [&canvases] { canvases.setGrid(!canvases.state().grid); }));
    row->addWidget(addToggle("rulers", "ruler", "Millimetre rulers along the top and left edges",
                             [&canvases] { canvases.setRulers(!canvases.state().rulers); }));
    // The grey toggle and its chevron are one item, side by side.
    auto* grey = new QHBoxLayout;
    grey->setSpacing(0);
    grey->addWidget(
        addToggle("grey", "circle.lefthalf.filled",
                  "Neutral grey ground instead of white — the objects keep their own tones, the white "
                  "around them goes grey",
                  [&canvases] { canvases.setGrey(!canvases.state().grey); }));
    greyChevron_ = new QPushButton(bar_);
    greyChevron_->setFlat(true);
    greyChevron_->setFixedSize(12, 24);
    Tooltip::attach(greyChevron_, QStringLiteral("How strong the grey is"), env.isSnapshot);
    connect(greyChevron_, &QPushButton::clicked, this, [this, &canvases] {
        // Choosing a strength implies a grey ground, so grey is switched on even if the stage was
        // white before the panel opens.
        canvases.setGrey(true);
        greySettings_ = new CanvasGreySettings(model_, this);
        greySettings_->setAttribute(Qt::WA_DeleteOnClose);
        // The width is needed for the place worked out next, so the panel is sized before it is
        // moved.
        greySettings_->adjustSize();
        // The panel is centred on the chevron's left edge, 4 pixels below it: a panel 200 wide
        // starts 100 to the left of that edge, and its top lies 28 below the chevron's top, which
        // is 24 high.
        greySettings_->move(
            greyChevron_->mapToGlobal(QPoint(-greySettings_->width() / 2, greyChevron_->height() + 4)));
        greySettings_->show();
    });
    restyle(greyChevron_, [this] { showGreyChevron(); });
    grey->addWidget(greyChevron_);
    row->addLayout(grey);
    row->addWidget(addToggle("labels", "tag", "Filename and real size under each object",
                             [&canvases] { canvases.setLabels(!canvases.state().labels); }));
    row->addWidget(addToggle(
        "bands", "plusminus.circle",
        "Margin bands: each object drawn from its smallest to its largest size, about 95 % — its true "
        "outline lies inside the band",
        [&canvases] { canvases.setMarginBands(!canvases.state().marginBands); }));
    row->addWidget(addToggle("measure", "ruler.fill", "Click two points to measure a real distance",
                             [&canvases] { canvases.setMeasuring(!canvases.state().measuring); }));
    row->addWidget(addToggle("notes", "note.text",
                             "Show the notes and their list; a new one is placed with + in the list",
                             [&canvases] { canvases.setNotesShown(!canvases.state().notesShown); }));
    row->addWidget(
        addToggle("background", "photo.on.rectangle.angled", "Lay an image of your own under the canvas",
                  [this, &canvases] {
                      // Without a background there is nothing to replace, lock or remove, so the
                      // click goes straight to picking one; with one, the menu opens under the
                      // button.
                      if (!canvases.state().background)
                          return canvases.pickCanvasBackground();
                      backgroundMenu()->popup(
                          control("background")->mapToGlobal(QPoint(0, control("background")->height())));
                  }));
    row->addWidget(divider(theme));
    row->addWidget(addToggle("pdf", "doc.richtext", "Save as PDF at true millimetre scale",
                             [&canvases] { canvases.exportCanvasPDF(); }));
    row->addWidget(addToggle(
        "delete", "trash",
        "Delete this canvas — the objects stay in the catalog · drop the background image here to take it "
        "away",
        [&canvases] {
            // This only names the canvas to be deleted, by its id and its name at the time of the
            // click; nothing is removed here. Without an open canvas the click does nothing.
            if (canvases.state().openCanvasID)
                canvases.setToDelete(CanvasRef{*canvases.state().openCanvasID, canvases.state().name});
        }));
    IconToggle* notes = control("notes");
    notes->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built anew for each right click and deletes itself on closing, so whether its
    // delete entry is enabled reflects the notes there are at that moment.
    connect(notes, &QWidget::customContextMenuRequested, this, [this, notes, &canvases](const QPoint& at) {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QStringLiteral("Edit Notes…"), [&canvases] {
            canvases.setNotesShown(true);
            canvases.setNotesPanel(true);
        });
        // This raises the flag only; the refresh that follows opens the question, and the notes go
        // once it is confirmed.
        menu->addAction(QStringLiteral("Delete All Canvas Notes…"),
                        [&canvases] { canvases.setClearNotesAsk(true); })
            ->setEnabled(!canvases.state().annotations.empty());
        giveMnemonics(menu);
        menu->popup(notes->mapToGlobal(at));
    });
    column->addWidget(bar_);
    column->addWidget(new Hairline(false, theme, this));
    stage_ = new CanvasStage(model, env, this);
    column->addWidget(stage_, 1);
    IconToggle* trash = control("delete");
    // The stage reports when a dragged background picture enters or leaves the delete button,
    // which lights up for that time. The toggle has to be in the bar by now, or control would give
    // null.
    stage_->setTrashTarget(trash, [trash](bool over) { trash->setOn(over); });
    // The gallery's cards and order, the delete question and the automatic run are shown elsewhere.
    using Field = CanvasModel::Field;
    // A change in a field missing from this list does not refresh the toolbar or the stage, so a
    // new piece of state shown in either needs its field here.
    refresh_ =
        refreshOnFields(this, [this] { refresh(); }, canvases,
                        {Field::open, Field::pieces, Field::margins, Field::annotations, Field::background,
                         Field::skipped, Field::selection, Field::viewport, Field::history,
                         Field::backgroundOpacityAt, Field::silhouettes, Field::display, Field::measurePoints,
                         Field::rulerOrigin, Field::objectNotes, Field::clearNotesAsk, Field::blip});
    // Newly arrived canvas pictures run the same refresh, whose last step repaints the stage.
    scheduleOnFields(refresh_, model.part<CanvasPictures>(), {CanvasPictures::Field::canvasPictureTick});
    // The first run fills in the name, the summary and the toggles without waiting for a change in
    // the model.
    refresh();
}

// The name serves twice: "undo" is the key that control looks up and gives the object name
// "canvas-undo". A name used a second time would replace the first toggle in the map.
IconToggle* CanvasStageView::addToggle(const QString& name, const QString& symbol, const QString& help,
                                       std::function<void()> action) {
    auto* toggle = new IconToggle(symbol, help, std::move(action), env_, bar_);
    // Named, as it shows no text, so that a test can find it.
    toggle->setObjectName("canvas-" + name);
    controls_[name] = toggle;
    return toggle;
}

// Runs on every refresh, so it must be harmless to repeat: it leaves at once unless the flag is
// raised and no question is open yet. The box is opened without blocking, and its answer arrives
// in the finished handler.
void CanvasStageView::askAboutClearingNotes() {
    CanvasModel& canvases = model_.part<CanvasModel>();
    if (!canvases.state().clearNotesAsk || clearQuestion_)
        return;
    const QString title =
        QStringLiteral("Delete all %1 canvas notes?").arg(canvases.state().annotations.size());
    // The same sentence is the window title and the message; with three notes it reads "Delete all
    // 3 canvas notes?".
    clearQuestion_ = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, this);
    clearQuestion_->setInformativeText(QStringLiteral(
        "Notes written on the objects themselves are kept — they belong to the object they are on, "
        "not to this canvas. Undoable with Ctrl+Z."));
    QPushButton* confirm =
        clearQuestion_->addButton(QStringLiteral("Delete Notes"), QMessageBox::DestructiveRole);
    clearQuestion_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    clearQuestion_->setWindowModality(Qt::WindowModal);
    // The order matters: clearing the notes may cause a refresh while the flag is still up, and
    // the pointer, not yet null, then keeps a second box from opening. The flag is lowered
    // whichever way the box closes, so the question can be asked again later.
    connect(clearQuestion_, &QMessageBox::finished, this, [this, confirm, &canvases] {
        if (clearQuestion_->clickedButton() == confirm)
            canvases.clearCanvasNotes();
        canvases.setClearNotesAsk(false);
        // The box is still sending its signal here, so it is deleted only once control is back in
        // the event loop.
        clearQuestion_->deleteLater();
        clearQuestion_ = nullptr;
    });
    clearQuestion_->open();
}

// Builds the menu for a background that is already laid. The caller pops it up, and it deletes
// itself on closing, so the pointer must not be kept.
QMenu* CanvasStageView::backgroundMenu() {
    CanvasModel& canvases = model_.part<CanvasModel>();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Replace Background Image…"),
                    [&canvases] { canvases.pickCanvasBackground(); });
    // The lock is read once and its value goes into the action, so the entry does what its label
    // says even if the state changes while the menu is open.
    const bool locked = canvases.state().background && canvases.state().background->locked;
    menu->addAction(locked ? QStringLiteral("Unlock Background") : QStringLiteral("Lock Background"),
                    [&canvases, locked] { canvases.setCanvasBackgroundLocked(!locked); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Remove Background Image"),
                    [&canvases] { canvases.removeCanvasBackground(false); });
    giveMnemonics(menu);
    return menu;
}

// Takes the double click on the name and opens the rename prompt with the full stored name, not
// the shortened one in the label. Returning true ends the event there; everything else, and a
// double click with no canvas open, takes the normal course.
bool CanvasStageView::eventFilter(QObject* watched, QEvent* event) {
    const CanvasState& state = model_.part<CanvasModel>().state();
    if (watched == name_ && event->type() == QEvent::MouseButtonDblClick && state.openCanvasID) {
        model_.part<WindowState>().setNamePrompt(NamePrompts::RenameCanvas{*state.openCanvasID, state.name});
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Gives null for an unknown name. The callers here use the result unchecked, so their names must
// match those passed to addToggle.
IconToggle* CanvasStageView::control(const QString& name) const {
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second;
}

// Key presses reach the stage's own handler only while it has the focus.
void CanvasStageView::focusStage() {
    stage_->setFocus(Qt::OtherFocusReason);
}

// The colour is part of the drawn picture, so the icon is made again on a theme change and on each
// refresh: accent while grey is on, stone while it is off. The device pixel ratio keeps it sharp
// on dense screens.
void CanvasStageView::showGreyChevron() {
    const bool grey = model_.part<CanvasModel>().state().grey;
    greyChevron_->setIcon(
        QIcon(Symbols::pixmap(QStringLiteral("chevron.down"), 7,
                              grey ? env_.colors().accent : env_.colors().stone, devicePixelRatioF())));
}

// Brings the whole view in line with the state. It reads everything afresh and does not ask what
// changed, so it may run at any time after the constructor has built the bar and the stage.
void CanvasStageView::refresh() {
    const CanvasState& state = model_.part<CanvasModel>().state();
    const QString name = CanvasModel::displayName(state.name);
    // A long name is cut with an ellipsis at 320 pixels, so it cannot push the toggles out of the
    // bar.
    name_->setText(name_->fontMetrics().elidedText(name, Qt::ElideRight, 320));
    const size_t pieces = state.pieces.size();
    // The summary grows by parts: one piece with two skipped reads "1 object · 2 not shown (no
    // scale, or in the trash)". A part whose count is zero is left out, except the number of
    // objects itself.
    QString summary =
        QString::number(pieces) + (pieces == 1 ? QStringLiteral(" object") : QStringLiteral(" objects"));
    if (state.skipped > 0)
        summary += QStringLiteral(" · %1 not shown (no scale, or in the trash)").arg(state.skipped);
    // Pieces without a usable margin are mentioned only while the bands are on, when their missing
    // band would puzzle the user.
    if (state.marginBands && stage_->withoutBand() > 0)
        summary += QStringLiteral(" · %1 without a margin yet").arg(stage_->withoutBand());
    skipped_->setText(summary);
    askAboutClearingNotes();
    control("undo")->setEnabled(state.canUndo);
    control("redo")->setEnabled(state.canRedo);
    control("grid")->setOn(state.grid);
    control("rulers")->setOn(state.rulers);
    control("grey")->setOn(state.grey);
    control("labels")->setOn(state.labels);
    control("bands")->setOn(state.marginBands);
    control("measure")->setOn(state.measuring);
    control("notes")->setOn(state.notesShown);
    control("background")->setOn(state.background.has_value());
    // A click does different things with and without a background, so the tip is set again to
    // match.
    Tooltip::attach(control("background"),
                    state.background ? QStringLiteral("Background image")
                                     : QStringLiteral("Lay an image of your own under the canvas"),
                    env_.isSnapshot);
    showGreyChevron();
    // The strength panel exists only after its chevron was clicked; while it is open it follows
    // the state too.
    if (greySettings_)
        greySettings_->refresh();
    control("pdf")->setEnabled(!state.pieces.empty());
    // The viewport is settled first because the zoom control placed next shows the current zoom.
    // Settling stores a viewport only when the model holds none, so the refresh it may cause does
    // not go on repeating. The repaint comes last and draws with both in place.
    stage_->settleViewport();
    stage_->placeOverlays();
    stage_->update();
}

} // namespace tessarin
