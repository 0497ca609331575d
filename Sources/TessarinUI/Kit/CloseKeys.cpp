/*
 * Installs an event filter on a window that turns two key presses into close().
 */
#include "TessarinUI/Kit/CloseKeys.h"

#include <QKeyEvent>
#include <QWidget>

namespace tessarin {

namespace {

class CloseKeys : public QObject {
public:
    explicit CloseKeys(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt passes a key press up to the parent when the focused widget ignores it, so the window
        // sees only keys its fields left unused.
        if (watched != window_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* press = static_cast<QKeyEvent*>(event);
        // The keypad flag says where a key sits and must not spoil the exact comparison of
        // modifiers.
        const Qt::KeyboardModifiers mods = press->modifiers() & ~Qt::KeypadModifier;
        const bool escape = press->key() == Qt::Key_Escape && mods == Qt::NoModifier;
        const bool closeKey = press->key() == Qt::Key_W && mods == Qt::ControlModifier;
        if (!escape && !closeKey)
            return false;
        window_->close();
        return true;
    }

private:
    QWidget* window_;
};

} // namespace

void closeOnKeys(QWidget* window) {
    // The window is the filter's parent and deletes it.
    window->installEventFilter(new CloseKeys(window));
}

} // namespace tessarin
