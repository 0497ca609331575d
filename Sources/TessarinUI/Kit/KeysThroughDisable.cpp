/*
 * Remembers, in a property on the control itself, which widget got the focus when the control was
 * disabled, and gives the focus back on enabling if it is still there.
 */
#include "TessarinUI/Kit/KeysThroughDisable.h"

#include <QApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace tessarin {

namespace {

constexpr char keysWentTo[] = "tessarinKeysWentTo";

} // namespace

void setEnabledKeepingKeys(QWidget* control, bool enabled) {
    if (control->isEnabled() == enabled)
        return;
    if (!enabled) {
        // Read before disabling, because disabling takes the focus away.
        const bool held = control->hasFocus();
        control->setEnabled(false);
        if (held)
            control->setProperty(keysWentTo,
                                 QVariant::fromValue(QPointer<QWidget>(QApplication::focusWidget())));
        return;
    }
    const QPointer<QWidget> went = control->property(keysWentTo).value<QPointer<QWidget>>();
    // Asked apart from the pointer, which may be null because no widget had the focus; the
    // property's presence is what says the control lost it.
    const bool lost = control->property(keysWentTo).isValid();
    control->setProperty(keysWentTo, QVariant());
    // Must come before setFocus, as a disabled widget cannot take the focus.
    control->setEnabled(true);
    if (lost && QApplication::focusWidget() == went.data() && control->isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace tessarin
