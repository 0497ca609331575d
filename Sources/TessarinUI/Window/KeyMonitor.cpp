/*
 * Watches key events across the whole application and turns some presses into model actions before
 * the focused widget sees them. eventFilter() screens the events and handle() offers a press to
 * one handler after another until one returns true, which consumes it. Each handler checks the
 * key, the current step and the state it needs, and returns false to let the press travel on. They
 * are static and take the model as an argument, so the filter's only state is its model reference.
 */
#include "TessarinUI/Window/KeyMonitor.h"

#include "TessarinUI/Capture/CaptureView.h"
#include "TessarinUI/Import/ImportOverlay.h"
#include "TessarinUI/Kit/TextFocus.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Settings/ShortcutStore.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Trash/TrashModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QKeyEvent>

namespace tessarin {

namespace {

// Qt can set further bits, such as the one for the numeric keypad, which would spoil an exact
// comparison. Ctrl with the keypad's Delete carries Control and Keypad; after this mask only
// Control is left, and it equals Qt::ControlModifier.
constexpr Qt::KeyboardModifiers fourModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

Qt::KeyboardModifiers modifiersOf(const QKeyEvent& press) {
    return press.modifiers() & fourModifiers;
}

bool typing() {
    return TextFocus::takesText(QApplication::focusWidget());
}

// Empty both when the press forms no combination and when the store has no action for it, so
// callers treat the two alike.
std::optional<ShortcutAction> actionOf(const QKeyEvent& press) {
    const auto combo = keyCombo(press);
    if (!combo)
        return std::nullopt;
    return ShortcutStore::shared().action(*combo);
}

bool isDelete(const QKeyEvent& press) {
    return press.key() == Qt::Key_Backspace || press.key() == Qt::Key_Delete;
}

// The keys a card moves between and presses its buttons with.
bool isCardKey(const QKeyEvent& press) {
    switch (press.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

KeyMonitor::KeyMonitor(AppModel& model, QObject* parent) : QObject(parent), model_(model) {
    // Installed on the application, so events for each widget in each window pass through here,
    // dialogs included. The application object must exist before this runs.
    qApp->installEventFilter(this);
}

// Takes the shortcuts for moving between steps, folding the sidebar and selecting all. A false
// result in the wrong step leaves the press to the later handlers and then to the focused widget.
bool KeyMonitor::goToSort(const QKeyEvent& press, AppModel& model) {
    const auto action = actionOf(press);
    if (!action || typing())
        return false;
    const Step step = model.part<WindowState>().step();
    switch (*action) {
    case ShortcutAction::goToSort:
        model.part<WindowState>().setStep(Step::sort);
        openFolder(model, std::nullopt);
        return true;
    case ShortcutAction::goToCanvas:
        model.part<WindowState>().setStep(Step::canvases);
        return true;
    case ShortcutAction::toggleSidebar: {
        // The header hides its toggle outside these two steps, so the key does nothing there
        // either.
        if (step != Step::sort && step != Step::canvases)
            return false;
        auto& sidebar = model.part<SidebarModel>();
        sidebar.setSidebarShown(!sidebar.sidebar().sidebarShown);
        return true;
    }
    case ShortcutAction::selectAll:
        if (step != Step::sort)
            return false;
        selectEverythingInView(model);
        return true;
    default:
        return false;
    }
}

bool KeyMonitor::trashInSort(const QKeyEvent& press, AppModel& model) {
    if (!isDelete(press) || modifiersOf(press) != Qt::ControlModifier)
        return false;
    // A question already on screen blocks a second one. handle() does not hold Delete back for
    // that card, since isCardKey() leaves it out, so the check has to be made here.
    if (model.part<WindowState>().step() != Step::sort || model.part<SortModel>().grid().selection.empty() ||
        model.part<TrashModel>().trash().trashAsk || typing())
        return false;
    model.part<TrashModel>().trashSelection();
    return true;
}

bool KeyMonitor::resetZoomInEdit(const QKeyEvent& press, AppModel& model) {
    // An empty action also differs from resetView, so a press without a shortcut leaves here as
    // well.
    if (actionOf(press) != ShortcutAction::resetView)
        return false;
    if (model.part<WindowState>().step() != Step::edit || !model.part<SortModel>().grid().openObject ||
        typing())
        return false;
    model.part<MeasureModel>().fitPhotographAgain();
    return true;
}

bool KeyMonitor::stepInEdit(const QKeyEvent& press, AppModel& model, bool lightboxOpen) {
    // Only bare arrows count: Shift+Left, for instance, goes on to the focused widget.
    if ((press.key() != Qt::Key_Left && press.key() != Qt::Key_Right) || modifiersOf(press) != Qt::NoModifier)
        return false;
    if (model.part<WindowState>().step() != Step::edit || !model.part<SortModel>().grid().openObject ||
        lightboxOpen)
        return false;
    // The arrows keep moving a focused slider, and the cursor in text.
    QWidget* focus = QApplication::focusWidget();
    if (TextFocus::takesText(focus) || qobject_cast<QAbstractSlider*>(focus))
        return false;
    // Left asks for the neighbour at -1 and Right for the one at +1.
    model.part<RecordActions>().openAdjacent(press.key() == Qt::Key_Left ? -1 : 1);
    return true;
}

bool KeyMonitor::shootInCapture(const QKeyEvent& press, AppModel& model) {
    // Auto-repeat is turned down so that holding Space presses the shutter once and not in a
    // burst.
    if (press.key() != Qt::Key_Space || modifiersOf(press) != Qt::NoModifier || press.isAutoRepeat())
        return false;
    if (model.part<WindowState>().step() != Step::capture || typing() || !CaptureView::spaceShoots(model))
        return false;
    model.part<CaptureModel>().pressShutter();
    return true;
}

bool KeyMonitor::isCanvasUndo(const QKeyEvent& press, const AppModel& model) {
    // Ctrl must be down, Shift may be, and nothing else. Ctrl+Shift+Z leaves no bits after the
    // mask and passes; Ctrl+Alt+Z leaves Alt and fails. eventFilter() and undoOnCanvas() share
    // this test, so a shortcut is held back only when the press that follows will be taken.
    const Qt::KeyboardModifiers modifiers = modifiersOf(press);
    return press.key() == Qt::Key_Z && (modifiers & Qt::ControlModifier) &&
           !(modifiers & ~(Qt::ControlModifier | Qt::ShiftModifier)) &&
           model.part<WindowState>().step() == Step::canvases &&
           model.part<CanvasModel>().state().openCanvasID && !typing();
}

bool KeyMonitor::undoOnCanvas(const QKeyEvent& press, AppModel& model) {
    if (!isCanvasUndo(press, model))
        return false;
    CanvasModel& canvases = model.part<CanvasModel>();
    if (modifiersOf(press) & Qt::ShiftModifier)
        canvases.redoCanvas();
    else
        canvases.undoCanvas();
    return true;
}

bool KeyMonitor::removeCanvasBackground(const QKeyEvent& press, AppModel& model) {
    // The same keys as in trashInSort(). The two never compete, because this one needs the
    // canvases step and that one the sort step.
    if (!isDelete(press) || modifiersOf(press) != Qt::ControlModifier)
        return false;
    CanvasModel& canvases = model.part<CanvasModel>();
    if (model.part<WindowState>().step() != Step::canvases || !canvases.state().openCanvasID ||
        !canvases.state().background || typing())
        return false;
    canvases.removeCanvasBackground(false);
    return true;
}

bool KeyMonitor::handle(const QKeyEvent& press, AppModel& model) {
    // The import card and the originals question hold the keys of their buttons: Tab there goes to
    // the card's next button instead of folding the sidebar beneath it, Space presses the focused
    // button instead of shooting a photograph behind it.
    if ((ImportOverlay::isWanted(model) || model.part<TrashModel>().trash().trashAsk) && isCardKey(press))
        return false;
    const bool lightboxOpen = model.part<WindowState>().isLightboxOpen();
    // The first handler to return true ends the chain. Shortcuts from the store come first, so a
    // combination assigned to one of goToSort()'s actions wins over the fixed keys after it
    // whenever that action applies.
    return goToSort(press, model) || undoOnCanvas(press, model) || removeCanvasBackground(press, model) ||
           trashInSort(press, model) || resetZoomInEdit(press, model) ||
           stepInEdit(press, model, lightboxOpen) || shootInCapture(press, model);
}

bool KeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+Z on an open canvas belongs to the canvas's own history, ahead of Edit › Undo's shortcut.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
        isCanvasUndo(*static_cast<QKeyEvent*>(event), model_)) {
        // Accepting the override tells Qt not to fire a menu shortcut but to send the keys as an
        // ordinary press. Nothing is undone yet; that happens when the KeyPress arrives and
        // reaches undoOnCanvas().
        event->accept();
        return true;
    }
    // A press reaches the filter once for the window and once for each widget it is offered to;
    // the first widget is the focused one. An open menu keeps its keys.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || QApplication::activePopupWidget())
        return false;
    // True stops delivery at the first widget, so a toggle such as the sidebar's flips once per
    // press. After false the widget gets the press, and if it ignores it the filter is asked again
    // for its parent.
    return handle(*static_cast<QKeyEvent*>(event), model_);
}

} // namespace tessarin
